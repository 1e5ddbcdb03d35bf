#pragma once
// The login password in force, kept in "kolm.psw" in the program folder: the
// text "KOLM_Password" and the password as two archive strings. The program
// writes a salted PBKDF2 hash ("pbkdf2-sha256$<iterations>$<salt>$<digest>",
// hex); a clear-text password written by an earlier version is still
// accepted, and replaced by its hash after a successful login.
#include "platform/CString.h"

class PasswordFile {
public:
    PasswordFile(CString path, CString defaultPassword);

    // Reads the file; a missing, short, unreadable or foreign file leaves the
    // default password in force.
    void Load();
    // True after a Load that found a file it could not read as a password
    // file of its own (cut short, or a damaged hash): the operator is told,
    // the file stays as it is and the default is in force until a new
    // password is stored. A missing or foreign file is no damage.
    bool IsDamaged() const { return m_damaged; }
    // True when the typed text is the password in force (case-sensitive; a
    // hash is compared in constant time).
    bool Check(const CString& typed) const;
    // Check, and after a successful check of a clear-text password read from
    // the file, the file is rewritten with its hash (a failed rewrite keeps
    // the old file, which still works).
    bool Login(const CString& typed);
    // True when the password in force is in clear text (an earlier version's
    // file, or the default).
    bool IsClearText() const;
    // Stores the hash of a new password through a temporary file and a
    // rename; false (and the old file in force) when that fails.
    bool Store(const CString& password);

    // Texts that begin like the hash form cannot be passwords: the file
    // would read them as a (damaged) hash.
    static bool IsHashForm(const CString& text);
    // The default password: setting DEFAULTPASSWORD of section LOGIN in
    // "kolm.cfg", "000000" when the key is absent.
    static CString DefaultPassword();

private:
    CString m_path;
    CString m_defaultPassword;
    CString m_password;  // as stored: clear text or hash form
    bool m_fromFile = false;
    bool m_damaged = false;
};
