/*
 * Drives dialogs whose controls are addressed by numeric id, either as a modal run or as a pane
 * inside a parent. Both ways in apply the texts first and then call OnInitDialog, which copies the
 * members into the controls through UpdateData and DoDataExchange. In a modal run, OK copies the
 * controls back and ends the loop through EndDialog; Cancel ends it without copying. A pane
 * ignores accept and reject, so m_child decides whether keys can end the window.
 */
#include "CDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "ControlIds.h"
#include "DialogTexts.h"
#include "QtText.h"
#include "platform/MessageBox.h"

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

int CDialog::DoModal()
{
    ApplyDialogTexts(this, m_templateId);
    OnInitDialog();
    const int result = exec();
    // QDialog gives 0 when it is rejected or closed, so 0 is turned into IDCANCEL; other results
    // pass through unchanged.
    return result == 0 ? IDCANCEL : result;
}

BOOL CDialog::Create(QWidget* parent)
{
    // Without a parent the flag stays false, so OnOK and OnCancel still work for a free window.
    m_child = parent != nullptr;
    // Qt::Widget embeds the dialog in its parent instead of opening a window. setParent also hides
    // the widget, and Create does not show it again itself.
    setParent(parent, Qt::Widget);
    ApplyDialogTexts(this, m_templateId);
    OnInitDialog();
    return TRUE;
}

void CDialog::EndDialog(int result) { done(result); }

// Qt's own accept route is sent through the virtual OnOK, so validation runs before the dialog can
// end.
void CDialog::accept()
{
    if (!m_child)
        OnOK();
}

void CDialog::reject()
{
    if (!m_child)
        OnCancel();
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    // A pane leaves Escape and Enter to its window: QDialog would end on
    // Escape and press a default button on Enter.
    if (m_child &&
        (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    // A failed exchange leaves the dialog open for correction.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

QWidget* CDialog::GetDlgItem(UINT id) const { return FindControl(this, id); }

void CDialog::AddControl(QWidget* control, UINT id) { SetControlId(control, id); }

CString CDialog::GetDlgItemText(UINT id) const
{
    QWidget* control = GetDlgItem(id);
    return control ? GetControlText(control) : CString();
}

void CDialog::SetDlgItemText(UINT id, const CString& text)
{
    if (QWidget* control = GetDlgItem(id))
        SetControlText(control, text);
}

UINT CDialog::IsDlgButtonChecked(UINT id) const
{
    // The cast gives null both for a missing control and for one that is not a button; either
    // reads as 0.
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked() ? 1 : 0;
}

void CDialog::CheckDlgButton(UINT id, UINT check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        button->setChecked(check != 0);
}

void CDialog::EnableDlgItem(UINT id, BOOL enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable != FALSE);
}

void CDialog::ShowDlgItem(UINT id, BOOL show)
{
    if (QWidget* control = GetDlgItem(id))
        control->setVisible(show != FALSE);
}
