/*
 * Attaches numeric ids to widgets as a dynamic Qt property and finds widgets by them. The text
 * functions try the known control classes in turn and fall back to the window title, so one call
 * serves many kinds of control.
 */
#include "ControlIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "QtText.h"

namespace {
constexpr const char* kIdProperty = "kolmControlId";
}

void SetControlId(QWidget* control, UINT id) { control->setProperty(kIdProperty, id); }

UINT GetControlId(const QWidget* control)
{
    const QVariant v = control->property(kIdProperty);
    // A widget that was never given an id has no such property and yields 0.
    return v.isValid() ? v.toUInt() : 0;
}

QWidget* FindControl(const QWidget* root, UINT id)
{
    // 0 stands for "no id", so searching for it would match the first unnumbered widget.
    if (!root || id == 0)
        return nullptr;
    // The search covers all levels below root but not root itself; with duplicate ids the first
    // one found wins.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (GetControlId(w) == id)
            return w;
    return nullptr;
}

CString GetControlText(const QWidget* control)
{
    // The casts give null for a null control, so it falls through to the empty string at the end.
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return FromQString(edit->text());
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return FromQString(combo->currentText());
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return FromQString(button->text());
    if (auto* label = qobject_cast<const QLabel*>(control))
        return FromQString(label->text());
    if (auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return FromQString(text->toPlainText());
    return control ? FromQString(control->windowTitle()) : CString();
}

void SetControlText(QWidget* control, const CString& text)
{
    // A combo that is not editable keeps its selection; the text goes to its window title instead.
    const QString q = ToQString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(q);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(q);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(q);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(q);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(q);
    else if (control)
        control->setWindowTitle(q);
}
