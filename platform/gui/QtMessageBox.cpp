/*
 * Shows message boxes described by MB_ flags and closes whatever modal windows are up when the
 * program ends. Show hands the work to the UI thread, where the flags are turned into an icon and
 * a button list, and the button clicked is turned back into its ID code. EndModalWindows ends the
 * message boxes first, then the dialogs, then the popups.
 */
#include "QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "QtText.h"
#include "UiThread.h"
#include "platform/Language.h"

namespace {

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A button of the box: one of the toolkit's (labelled in the language of
// its translation), or one of ours with its label in the interface's.
struct ButtonMap {
    // NoButton marks a button of our own, the one case in which the two labels are used and must
    // be set.
    QMessageBox::StandardButton button;
    int id;
    const char16_t* english = nullptr;
    const char16_t* chinese = nullptr;
};

std::vector<ButtonMap> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_RETRYEXITCANCEL:
        return {{QMessageBox::Retry, IDRETRY},
                {QMessageBox::NoButton, IDEXIT, u"Exit", u"退出"},
                {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

int ShowOnUiThread(const CString& text, const CString& caption, UINT type)
{
    QMessageBox box(IconOf(type), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // The added buttons keep the order of this list, so the same index links a button to its id
    // both for the default and for the answer.
    const std::vector<ButtonMap> buttons = ButtonsOf(type);
    std::vector<QAbstractButton*> added;
    for (const ButtonMap& b : buttons)
        added.push_back(
            b.button != QMessageBox::NoButton
                ? box.addButton(b.button)
                : box.addButton(ToQString(CString(g_english ? b.english : b.chinese)), QMessageBox::DestructiveRole));
    const int defaultId = DefaultButton(type);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].id == defaultId)
            box.setDefaultButton(qobject_cast<QPushButton*>(added[i]));
    box.exec();
    // The button pressed (Escape presses Cancel, where the box has one).
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == added[i])
            return buttons[i].id;
    // Closed with Escape or the title bar, or by the program's end.
    return UnansweredButton(type);
}

}  // namespace

int QtMessageBox::Show(const CString& text, const CString& caption, UINT type)
{
    int result = IDCANCEL;
    // The lambda writes to a local of this call, so RunOnUiThread must not return while it can
    // still run. IDCANCEL is the answer if it never sets one.
    RunOnUiThread([&] { result = ShowOnUiThread(text, caption, type); });
    return result;
}

void EndModalWindows()
{
    EndMessageBoxes();
    static const char* const kEnded = "kolm_ended_by_exit";
    // A dialog may process events on its way out, and windows may go meanwhile.
    QList<QPointer<QDialog>> dialogs;
    // The dialogs are gathered before any is rejected, since rejecting one can change the list of
    // windows; a QPointer turns null when its dialog is destroyed.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialogs.append(dialog);
    for (const QPointer<QDialog>& dialog : dialogs)
        if (dialog && dialog->isVisible() && dialog->isModal() && !dialog->property(kEnded).toBool()) {
            // Marked before reject, so that a nested call made while the dialog processes events
            // skips it. The mark is not cleared here, so later calls skip the dialog too.
            dialog->setProperty(kEnded, true);
            dialog->reject();
        }
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;) {
        popup->close();
        QWidget* next = QApplication::activePopupWidget();
        // Closing one popup can bring up the one beneath it, which is closed next. If the same
        // popup is still active after close, the loop ends rather than spin on it.
        popup = next != popup ? next : nullptr;
    }
}
