#include "PrintDialogFileCheck.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

#include "FileDialogs.h"

namespace {

const char* const kWatcherName = "kolm_print_dialog_file_check";
const char* const kCheckName = "kolm_print_file_check";

// The file the toolkit's check opens on Print: the output field's text as it
// stands (a relative name from the current folder), while the field is in use
// (the printer chosen writes a file); empty otherwise. Qt names the field "filename".
QString FileOpenedOnPrint(const QPrintDialog& dialog)
{
    const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    return field != nullptr && field->isEnabled() ? field->text() : QString();
}

// The dialog's buttons tell which one was clicked (Enter clicks Print too)
// before they tell that the dialog is accepted, which starts the toolkit's
// check of the file. For a refused file they stay silent until the click is
// over: the dialog is not accepted and stays open on the file.
void CheckFileFirst(QPrintDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr ||
        buttons->findChild<QObject*>(QString::fromLatin1(kCheckName), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* check = new QObject(buttons);
    check->setObjectName(QString::fromLatin1(kCheckName));
    QObject::connect(buttons, &QDialogButtonBox::clicked, check, [dialog, buttons](QAbstractButton* button) {
        const QString file = FileOpenedOnPrint(*dialog);
        if (buttons->buttonRole(button) != QDialogButtonBox::AcceptRole || file.isEmpty() ||
            !(RefusesPatternName(file) || RefusesChosenFile(file, FileDialogKind::Pdf)))
            return;
        buttons->blockSignals(true);
        QTimer::singleShot(0, buttons, [buttons] { buttons->blockSignals(false); });
    });
}

// Each print dialog, whole once it shows and before the operator can answer it.
class PrintDialogWatcher : public QObject {
public:
    explicit PrintDialogWatcher(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kWatcherName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QPrintDialog*>(watched))
                CheckFileFirst(dialog);
        return false;
    }
};

}  // namespace

void UsePrintDialogFileCheck()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || app->findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new PrintDialogWatcher(app));
}
