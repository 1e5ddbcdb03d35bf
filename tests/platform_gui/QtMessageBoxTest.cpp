#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "QtTestApp.h"
#include "platform/Language.h"
#include "platform/gui/QtMessageBox.h"
#include "tests/support/ModalAnswers.h"

namespace {

// The question whose second answer ends the program: Retry and Cancel are the
// toolkit's own buttons, Exit is ours, labelled in the interface's language;
// each button gives its id, and Escape gives Cancel.
TEST(QtMessageBoxTest, RetryExitCancelGiveTheirIdsWithExitInTheInterfacesLanguage)
{
    EnsureQtApp();
    const int savedEnglish = g_english;
    QtMessageBox boxes;
    const struct {
        int english;
        const char* pressed;  // the label of the button pressed; empty: Escape
        int id;
    } cases[] = {
        {1, "Retry", IDRETRY}, {1, "Exit", IDEXIT}, {1, "Cancel", IDCANCEL},
        {1, "", IDCANCEL},     {0, "退出", IDEXIT}, {0, "", IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        g_english = c.english;
        QStringList labels;
        QString defaultLabel;
        const ModalAnswers answers([&](QWidget* modal, int) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return UnexpectedModalWindow(modal);
            labels.clear();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                labels << button->text().remove(u'&');
                if (labels.back() == QString::fromUtf8(c.pressed))
                    pressed = button;
            }
            defaultLabel = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
            if (pressed != nullptr)
                pressed->click();
            else
                box->reject();  // as Escape does: the box's escape button is Cancel
        });
        EXPECT_EQ(c.id, boxes.Show(u"Lose them?", u"Warning", MB_RETRYEXITCANCEL | MB_DEFBUTTON3));
        EXPECT_EQ(3, labels.size());
        EXPECT_TRUE(labels.contains(c.english ? QStringLiteral("Exit") : QStringLiteral("退出")))
            << labels.join(u',').toStdString();
        EXPECT_EQ(QStringLiteral("Cancel"), defaultLabel);
    }
    g_english = savedEnglish;
}

// The program's end closes whatever is up unanswered: the box, and a modal
// dialog of no window of the program's; a dialog that stays on its way out
// is asked to close once, not again at each later end.
TEST(QtMessageBoxTest, EndModalWindowsClosesEveryDialogUnansweredAndEachOnce)
{
    EnsureQtApp();
    QtMessageBox boxes;
    struct Staying : QDialog {
        int rejects = 0;
        void reject() override { ++rejects; }
    };
    Staying staying;
    staying.setModal(true);
    staying.show();
    QDialog dialog;
    int box = 0;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            EndModalWindows();
            EndModalWindows();
        });
        box = boxes.Show(u"Delete?", u"Warning", MB_YESNO);
    });
    EXPECT_EQ(QDialog::Rejected, dialog.exec());
    EXPECT_EQ(IDNO, KMessageBox(u"Delete?", u"Warning", MB_YESNO));
    EXPECT_EQ(IDNO, box);
    EXPECT_TRUE(MessageBoxesEnded());
    EXPECT_EQ(1, staying.rejects);
    staying.hide();
    AllowMessageBoxes();
}

}  // namespace
