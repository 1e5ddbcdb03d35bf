#pragma once
// The password that guards calibration and correction, and the place to set
// a new one. The password in force comes from "kolm.psw" in the program
// folder, or is the configured default.
#include "dialogs/PasswordFile.h"
#include "platform/gui/CDialog.h"

class CDlgLogin : public CDialog {
public:
    explicit CDlgLogin(QWidget* parent = nullptr);

    CString m_defaultPassword;
    CString m_input;
    int m_changePassword = 0;
    CString m_newPassword;
    CString m_confirmPassword;
    CString m_pswPath;

    void OnBnClickedNewPassword();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    PasswordFile m_file;
};
