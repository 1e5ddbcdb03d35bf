#pragma once
// Base of the program's dialogs: controls addressed by id, data exchange, texts
// from the dialog's resource (caption and control texts under its template id),
// modal runs returning IDOK / IDCANCEL, or a modeless child window.
#include <QDialog>

#include "CDataExchange.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(UINT templateId, QWidget* parent = nullptr);

    // Runs the dialog modally; the result of EndDialog (IDCANCEL when closed otherwise).
    int DoModal();
    // Makes the dialog a modeless child of the parent and initialises it.
    // Such a child is a pane of its parent, never a dialog that ends: Escape
    // and Enter do not close it, and OK and Cancel are not run by keys.
    // Without a parent it is a modeless window of its own that ends as a
    // dialog does.
    BOOL Create(QWidget* parent);
    void EndDialog(int result);

    // Transfers the members to the controls (FALSE) or back with validation (TRUE).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_templateId; }
    QWidget* GetDlgItem(UINT id) const;
    void AddControl(QWidget* control, UINT id);
    CString GetDlgItemText(UINT id) const;
    void SetDlgItemText(UINT id, const CString& text);
    UINT IsDlgButtonChecked(UINT id) const;
    void CheckDlgButton(UINT id, UINT check);
    void EnableDlgItem(UINT id, BOOL enable);
    void ShowDlgItem(UINT id, BOOL show);

protected:
    // Called once before the dialog shows; the default transfers members to controls.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // OK validates and ends with IDOK; Cancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    UINT m_templateId;
    bool m_child = false;  // made by Create inside a parent
};
