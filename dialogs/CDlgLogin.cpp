/*
 * Asks for a password and, if requested, replaces it before closing. OnInitDialog binds m_file to
 * its path and loads it, which must happen before OnOK checks the input. The dialog ends with IDOK
 * only after a successful login, and the new password is looked at only after that, so the current
 * one is needed for a change.
 */
#include "dialogs/CDlgLogin.h"

#include <QGridLayout>

#include "dialogs/ToolDialogControls.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "platform/gui/DialogDataExchange.h"
#include "resources/ResourceIds.h"

// m_file is only a placeholder here; OnInitDialog assigns the one with the real path and the
// default password.
CDlgLogin::CDlgLogin(QWidget* parent)
    : CDialog(IDD_LOGIN, parent), m_defaultPassword(PasswordFile::DefaultPassword()), m_file(CString(), CString())
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(AddLabel(this, IDC_LOGIN_INPUT_LABEL), 0, 0);
    layout->addWidget(AddEdit(this, IDC_LOGIN_PASSWORD, true), 0, 1);
    layout->addWidget(AddCheck(this, IDC_LOGIN_NEW, [this] { OnBnClickedNewPassword(); }), 1, 0);
    layout->addWidget(AddEdit(this, IDC_LOGIN_NEW_PASSWORD, true), 1, 1);
    layout->addWidget(AddLabel(this, IDC_LOGIN_CONFIRM_LABEL), 2, 0);
    layout->addWidget(AddEdit(this, IDC_LOGIN_CONFIRM_PASSWORD, true), 2, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = AddButton(this, IDC_OK, [this] { OnOK(); });
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(AddButton(this, IDC_CANCEL, [this] { OnCancel(); }));
    layout->addLayout(buttons, 3, 0, 1, 2);
    EnableDlgItem(IDC_LOGIN_NEW_PASSWORD, FALSE);
    EnableDlgItem(IDC_LOGIN_CONFIRM_PASSWORD, FALSE);
}

void CDlgLogin::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_input);
    DDX_Text(pDX, IDC_LOGIN_NEW_PASSWORD, m_newPassword);
    DDX_Text(pDX, IDC_LOGIN_CONFIRM_PASSWORD, m_confirmPassword);
    DDX_Check(pDX, IDC_LOGIN_NEW, m_changePassword);
}

BOOL CDlgLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItem(IDC_LOGIN_PASSWORD)->setFocus();
    m_pswPath = GetProgramFolder() + u"kolm.psw";
    m_file = PasswordFile(m_pswPath, m_defaultPassword);
    // Damage can be reported only after loading. The warning does not end the dialog, so a login
    // with the default password remains possible.
    m_file.Load();
    if (m_file.IsDamaged())
        ToolMessage(u"The password file \"kolm.psw\" cannot be read. It is kept as it is, and the default password is "
                    u"in force until a new password is set.",
                    u"密码文件\"kolm.psw\"无法读取。该文件保持不变，在设置新密码之前默认密码有效。", MB_ICONWARNING);
    return TRUE;
}

// Every refused entry returns with the dialog still open, so the operator can correct it.
void CDlgLogin::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!m_file.Login(m_input)) {
        AfxMessageBox(u"Password is wrong!");
        return;
    }
    if (m_changePassword) {
        if (m_newPassword != m_confirmPassword) {
            AfxMessageBox(u"New password is not same!");
            GetDlgItem(IDC_LOGIN_NEW_PASSWORD)->setFocus();
            return;
        }
        if (m_newPassword.IsEmpty()) {
            ToolMessage(u"Please enter a new password that is not empty.", u"新密码不能为空，请重新输入。");
            GetDlgItem(IDC_LOGIN_NEW_PASSWORD)->setFocus();
            return;
        }
        // Refused because the file marks its hashes by this very prefix, and a password of the
        // same form could not be told from one.
        if (PasswordFile::IsHashForm(m_newPassword)) {
            ToolMessage(
                u"A new password must not begin with \"pbkdf2-sha256$\": the password file keeps hashes in that form.",
                u"新密码不能以\"pbkdf2-sha256$\"开头：密码文件以此格式保存散列值。");
            GetDlgItem(IDC_LOGIN_NEW_PASSWORD)->setFocus();
            return;
        }
        // A failed save only brings a message: the login itself has succeeded, so the dialog still
        // closes with IDOK.
        if (!m_file.Store(m_newPassword))
            ToolMessage(u"The new password could not be saved; the old password stays in force.",
                        u"新密码未能保存，原密码仍然有效。");
    }
    EndDialog(IDOK);
}

// The exchange brings the new tick state into m_changePassword before it is used. Unticking
// disables the two edits without clearing them; OnOK then ignores their text.
void CDlgLogin::OnBnClickedNewPassword()
{
    UpdateData(TRUE);
    EnableDlgItem(IDC_LOGIN_NEW_PASSWORD, m_changePassword != 0);
    EnableDlgItem(IDC_LOGIN_CONFIRM_PASSWORD, m_changePassword != 0);
    GetDlgItem(m_changePassword ? IDC_LOGIN_NEW_PASSWORD : IDC_LOGIN_PASSWORD)->setFocus();
}
