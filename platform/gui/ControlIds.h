#pragma once
// Controls keep the numeric ids the program addresses them by (a widget property).
#include <QWidget>

#include "platform/CString.h"
#include "platform/WinTypes.h"

void SetControlId(QWidget* control, UINT id);
// 0 when the widget has no id.
UINT GetControlId(const QWidget* control);
// The descendant of root with the id, or null.
QWidget* FindControl(const QWidget* root, UINT id);

template <class T>
T* FindControlAs(const QWidget* root, UINT id)
{
    return qobject_cast<T*>(FindControl(root, id));
}

// The text of a label, button, line edit, editable combo (its edit) or plain text edit.
CString GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const CString& text);
