#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "QtText.h"
#include "UiThread.h"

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

struct ButtonMap {
    QMessageBox::StandardButton button;
    int id;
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
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

int ShowOnUiThread(const CString& text, const CString& caption, UINT type)
{
    QMessageBox box(IconOf(type), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<ButtonMap> buttons = ButtonsOf(type);
    for (const ButtonMap& b : buttons)
        box.addButton(b.button);
    const int defaultId = DefaultButton(type);
    for (const ButtonMap& b : buttons)
        if (b.id == defaultId)
            box.setDefaultButton(b.button);
    const int chosen = box.exec();
    for (const ButtonMap& b : buttons)
        if (chosen == b.button)
            return b.id;
    // Closed with Escape or the title bar, or by the program's end.
    return UnansweredButton(type);
}

}  // namespace

int QtMessageBox::Show(const CString& text, const CString& caption, UINT type)
{
    int result = IDCANCEL;
    RunOnUiThread([&] { result = ShowOnUiThread(text, caption, type); });
    return result;
}
