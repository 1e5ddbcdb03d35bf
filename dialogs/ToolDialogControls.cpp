/*
 * Creates Qt controls as children of the dialog, so they are deleted with it, and registers each
 * under its id. The dialog is also the context of the click connections, which therefore end when
 * it is destroyed.
 */
#include "dialogs/ToolDialogControls.h"

#include <utility>

#include "platform/Language.h"
#include "platform/MessageBox.h"

QPushButton* AddButton(CDialog* dialog, UINT id, std::function<void()> onClick)
{
    auto* button = new QPushButton(dialog);
    // An auto-default button could be pressed by Enter while the user is typing in an edit.
    button->setAutoDefault(false);
    dialog->AddControl(button, id);
    QObject::connect(button, &QPushButton::clicked, dialog, [fn = std::move(onClick)] { fn(); });
    return button;
}

QCheckBox* AddCheck(CDialog* dialog, UINT id, std::function<void()> onClick)
{
    auto* check = new QCheckBox(dialog);
    dialog->AddControl(check, id);
    // Calling an empty std::function throws, so a check box without a handler stays unconnected.
    if (onClick)
        QObject::connect(check, &QCheckBox::clicked, dialog, [fn = std::move(onClick)] { fn(); });
    return check;
}

QLineEdit* AddEdit(CDialog* dialog, UINT id, bool hidden)
{
    auto* edit = new QLineEdit(dialog);
    if (hidden)
        edit->setEchoMode(QLineEdit::Password);
    dialog->AddControl(edit, id);
    return edit;
}

QLabel* AddLabel(CDialog* dialog, UINT id)
{
    auto* label = new QLabel(dialog);
    dialog->AddControl(label, id);
    return label;
}

int ToolMessage(const char16_t* english, const char16_t* chinese, UINT type)
{
    return AfxMessageBox(g_english ? english : chinese, type);
}
