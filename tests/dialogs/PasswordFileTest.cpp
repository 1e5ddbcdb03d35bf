// The password file: the default without a file, files of earlier versions
// in clear text, the hash form after a change, and the archive-string bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QAbstractButton>

#include "dialogs/CDlgLogin.h"
#include "dialogs/PasswordFile.h"
#include "platform/Language.h"
#include "platform/ModulePath.h"
#include "platform/ScriptedMessageBox.h"
#include "resources/ResourceIds.h"
#include "tests/platform_gui/QtTestApp.h"
#include "tests/support/AppTestFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Tests work on one path, kolm.psw inside the folder member. They put raw bytes there or let Store
// and Login write them, then build a new PasswordFile through Loaded, so most checks run on what
// went through the disk and not on the object that wrote it. LoginDialogTest derives from this
// class to apply the same helpers to the dialog.
class PasswordFileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder.File("kolm.psw"); }
    CString PathText() const { return CString::FromUtf8(Path()); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a later Load. Opening truncates, so a second call replaces the content. An empty
    // vector leaves a file of zero bytes, which the tests treat differently from a missing one.
    void WriteBytes(const Bytes& bytes) const
    {
        std::ofstream(Path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives an empty vector, just as a file of zero bytes does; tests that must
    // tell the two apart ask std::filesystem::exists.
    Bytes ReadBytes() const
    {
        std::ifstream in(Path(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The default 000000 goes in before Load, so it is what remains when the file yields no
    // password. Each call returns an independent object with the state of the file at that moment.
    PasswordFile Loaded() const
    {
        PasswordFile file(PathText(), u"000000");
        file.Load();
        return file;
    }

    AppTestFolder folder;
};

// "KOLM_Password" in the 8-bit archive-string form, then a clear password.
Bytes EarlierVersionFile(const std::string& marker, const std::string& password)
{
    // One length byte precedes each text: "KOLM_Password" gives 13, or 0x0D. Texts have to stay
    // below 255 bytes, because a first byte of 0xFF starts the other string form, the one the
    // store test reads.
    Bytes bytes{static_cast<unsigned char>(marker.size())};
    bytes.insert(bytes.end(), marker.begin(), marker.end());
    bytes.push_back(static_cast<unsigned char>(password.size()));
    bytes.insert(bytes.end(), password.begin(), password.end());
    return bytes;
}

TEST_F(PasswordFileTest, WithoutAFileOnlyTheDefaultIsAccepted)
{
    PasswordFile file = Loaded();
    EXPECT_TRUE(file.Check(u"000000"));
    EXPECT_FALSE(file.Check(u"123456"));
    EXPECT_FALSE(file.Check(u""));
    // Login also has a write path, used for clear-text files. With the default it must succeed
    // without taking that path.
    EXPECT_TRUE(file.Login(u"000000"));
    EXPECT_FALSE(std::filesystem::exists(Path())) << "the default is a setting, never written";
}

TEST_F(PasswordFileTest, EarlierClearTextFileIsAcceptedAndRewrittenAsAHash)
{
    WriteBytes(EarlierVersionFile("KOLM_Password", "Secret7"));
    PasswordFile file = Loaded();
    EXPECT_TRUE(file.IsClearText());
    EXPECT_FALSE(file.Check(u"secret7")) << "case-sensitive";
    EXPECT_FALSE(file.Check(u"000000"));
    // Login is the call that converts the file; the Check calls before it only compare. The bytes
    // are therefore read after this line.
    EXPECT_TRUE(file.Login(u"Secret7"));

    const Bytes stored = ReadBytes();
    const std::string text(stored.begin(), stored.end());
    EXPECT_EQ(text.find("Secret7"), std::string::npos);
    // A second object proves that the new form can be read back, and that a password differing in
    // one character still fails against the hash.
    PasswordFile reread = Loaded();
    EXPECT_FALSE(reread.IsClearText());
    EXPECT_TRUE(reread.Check(u"Secret7"));
    EXPECT_FALSE(reread.Check(u"Secret8"));
}

TEST_F(PasswordFileTest, ForeignOrShortFilesLeaveTheDefault)
{
    // The first file is well formed under another marker, so its 123456 must not be adopted. The
    // second announces 13 characters and holds two; the third is empty.
    for (const Bytes& bytes : {EarlierVersionFile("OTHER_Marker", "123456"), Bytes{0x0D, 'K', 'O'}, Bytes{}}) {
        WriteBytes(bytes);
        PasswordFile file = Loaded();
        EXPECT_TRUE(file.Check(u"000000"));
        EXPECT_FALSE(file.Check(u"123456"));
    }
}

TEST_F(PasswordFileTest, ChangedPasswordIsStoredAsASaltedHashInArchiveStrings)
{
    PasswordFile file = Loaded();
    ASSERT_TRUE(file.Store(u"n3w-Pass"));
    const Bytes bytes = ReadBytes();
    // FF FE FF marks UTF-16 text, then the length 13 and "KOLM_Password".
    const Bytes marker{0xFF, 0xFE, 0xFF, 0x0D, 'K', 0,   'O', 0,   'L', 0,   'M', 0,   '_', 0,   'P',
                       0,    'a',  0,    's',  0,   's', 0,   'w', 0,   'o', 0,   'r', 0,   'd', 0};
    // The marker takes 4 + 2 * 13 = 30 bytes, and the second string needs four more for FF FE FF
    // and its length. The indexes up to 33 used below are valid only once this has passed.
    ASSERT_GT(bytes.size(), marker.size() + 4);
    EXPECT_TRUE(std::equal(marker.begin(), marker.end(), bytes.begin()));
    EXPECT_EQ(bytes[marker.size()], 0xFF);
    EXPECT_EQ(bytes[marker.size() + 1], 0xFE);
    EXPECT_EQ(bytes[marker.size() + 2], 0xFF);
    std::string second;
    // The text starts at byte 34. Stepping by two keeps the low byte of each UTF-16 unit, which is
    // the whole character as long as the stored form is ASCII.
    for (std::size_t i = marker.size() + 4; i + 1 < bytes.size(); i += 2)
        second += static_cast<char>(bytes[i]);
    EXPECT_EQ(bytes[marker.size() + 3], second.size());
    EXPECT_TRUE(second.starts_with("pbkdf2-sha256$200000$")) << second;
    // 21 characters of prefix, a 16-byte salt as 32 hexadecimal digits, one separator and a
    // 32-byte digest as 64 digits make 118, few enough for the single length byte compared above.
    EXPECT_EQ(second.size(), std::string("pbkdf2-sha256$200000$").size() + 32 + 1 + 64);
    EXPECT_EQ(std::filesystem::status(Path()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    PasswordFile next = Loaded();
    EXPECT_TRUE(next.Check(u"n3w-Pass"));
    EXPECT_FALSE(next.Check(u"000000"));
    EXPECT_FALSE(next.Check(u"N3W-PASS"));

    // A second store draws a new salt.
    ASSERT_TRUE(next.Store(u"n3w-Pass"));
    // The password is the same as before, so only a different salt, and the digest derived from
    // it, can change the bytes.
    EXPECT_NE(ReadBytes(), bytes);
}

TEST_F(PasswordFileTest, FailedWriteKeepsTheOldPassword)
{
    WriteBytes(EarlierVersionFile("KOLM_Password", "old"));
    // No line here creates the folder "missing", so Store has nowhere to write and must return
    // false. The good file one level up has to stay as it was.
    PasswordFile file(CString::FromUtf8(folder.File("missing/kolm.psw")), u"000000");
    EXPECT_FALSE(file.Store(u"new"));
    EXPECT_TRUE(Loaded().Check(u"old"));
}

TEST(PasswordFormTest, HashFormIsRecognised)
{
    EXPECT_TRUE(PasswordFile::IsHashForm(u"pbkdf2-sha256$200000$00112233445566778899aabbccddeeff$"
                                         u"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    EXPECT_FALSE(PasswordFile::IsHashForm(u"123456"));
    EXPECT_FALSE(PasswordFile::IsHashForm(u"pbkdf2-sha25"));
    // What begins like a hash is read as one, so it cannot be a password.
    EXPECT_TRUE(PasswordFile::IsHashForm(u"pbkdf2-sha256$x$00$00"));
}

// A stored hash with the given round count (salt and digest of the right sizes).
std::string HashWithRounds(const std::string& rounds)
{
    // Salt and digest keep their proper lengths, so the round count alone decides whether the line
    // is accepted. The digest is made up and belongs to no known password.
    return "pbkdf2-sha256$" + rounds + "$00112233445566778899aabbccddeeff$" + std::string(64, 'a');
}

TEST_F(PasswordFileTest, RoundCountOutsideTheAcceptedRangeIsADamagedFile)
{
    // 999 and 10000001 lie one step outside the limits; the others are the largest 32-bit int,
    // zero, a negative number and a text that is no number.
    for (const std::string rounds : {"999", "10000001", "2147483647", "0", "-5", "x"}) {
        WriteBytes(EarlierVersionFile("KOLM_Password", HashWithRounds(rounds)));
        PasswordFile file = Loaded();
        // After a damaged line the object holds the default, which counts as clear text, although
        // the file itself contains something shaped like a hash.
        EXPECT_TRUE(file.IsClearText()) << rounds;
        EXPECT_TRUE(file.Check(u"000000")) << rounds << ": the default is in force";
        // The rejected line must not be taken for a clear password either.
        EXPECT_FALSE(file.Check(CString::FromUtf8(HashWithRounds(rounds)))) << rounds;
    }
    for (const std::string rounds : {"1000", "10000000"}) {
        WriteBytes(EarlierVersionFile("KOLM_Password", HashWithRounds(rounds)));
        // Both limits are accepted. Only IsClearText is asked, since Check would have to run the
        // derivation for ten million rounds.
        EXPECT_FALSE(Loaded().IsClearText()) << rounds;
    }
    // A valid hash replaces the default even when its digest matches nothing that is typed.
    WriteBytes(EarlierVersionFile("KOLM_Password", HashWithRounds("1000")));
    EXPECT_FALSE(Loaded().Check(u"000000"));
}

TEST_F(PasswordFileTest, DamagedFilesAreToldApartFromMissingAndForeignOnes)
{
    // The salt has the right length, but its last two characters are no hexadecimal digits, so the
    // length alone cannot reveal the damage.
    const std::string badSalt = "pbkdf2-sha256$200000$00112233445566778899aabbccddeezz$" + std::string(64, 'a');
    for (const Bytes& bytes : {EarlierVersionFile("KOLM_Password", badSalt), Bytes{0x0D, 'K', 'O'}, Bytes{}}) {
        WriteBytes(bytes);
        PasswordFile file = Loaded();
        EXPECT_TRUE(file.IsDamaged()) << bytes.size();
        EXPECT_TRUE(file.Check(u"000000")) << bytes.size();
    }
    // Neither a foreign marker nor a clear password of one character counts as damage; both are
    // complete files.
    for (const Bytes& bytes :
         {EarlierVersionFile("OTHER_Marker", "123456"), EarlierVersionFile("KOLM_Password", "1")}) {
        WriteBytes(bytes);
        EXPECT_FALSE(Loaded().IsDamaged());
    }
    std::filesystem::remove(Path());
    EXPECT_FALSE(Loaded().IsDamaged());
}

}  // namespace

namespace {

// The application object is made in the constructor, before a test body builds its first dialog,
// because Qt widgets need one. Messages land in boxes, where tests read their text and number.
class LoginDialogTest : public PasswordFileTest {
protected:
    LoginDialogTest() { EnsureQtApp(); }

    // Types into the dialog's edits and presses OK; the dialog's result.
    int Submit(CDlgLogin& dlg, const char16_t* input, bool change = false, const char16_t* next = u"",
               const char16_t* confirm = u"")
    {
        // All four controls are set on every call, so nothing typed in an earlier attempt carries
        // over.
        dlg.SetDlgItemText(IDC_LOGIN_PASSWORD, input);
        dlg.CheckDlgButton(IDC_LOGIN_NEW, change ? 1 : 0);
        dlg.SetDlgItemText(IDC_LOGIN_NEW_PASSWORD, next);
        dlg.SetDlgItemText(IDC_LOGIN_CONFIRM_PASSWORD, confirm);
        // A refused OK leaves the result alone. Clearing it first lets 0 mean "still open" even
        // after an earlier accepted attempt. click() runs the handler before it returns, so the
        // result can be read at once.
        dlg.setResult(0);
        static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_OK))->click();
        return dlg.result();
    }

    ScriptedMessageBox boxes;
};

TEST_F(LoginDialogTest, WrongPasswordsAndUnusableNewPasswordsKeepTheDialogOpen)
{
    // Comes before the dialog is created: a module path cached earlier could send it to another
    // folder than the one Path() names.
    DestroyModulePathCache();
    CDlgLogin dlg;
    dlg.Create(nullptr);
    EXPECT_EQ(Submit(dlg, u"111111"), 0);
    EXPECT_EQ(boxes.Texts().back(), CString(u"Password is wrong!"));
    EXPECT_EQ(Submit(dlg, u"000000", true, u"abc", u"abd"), 0);
    EXPECT_EQ(boxes.Texts().back(), CString(u"New password is not same!"));
    // Two equal but empty new passwords are refused as well, with a message of their own.
    EXPECT_EQ(Submit(dlg, u"000000", true, u"", u""), 0);
    EXPECT_EQ(boxes.Count(), 3);
    // A text the file would take for a hash: the message says so.
    EXPECT_EQ(Submit(dlg, u"000000", true, u"pbkdf2-sha256$1", u"pbkdf2-sha256$1"), 0);
    EXPECT_EQ(boxes.Count(), 4);
    EXPECT_NE(boxes.Texts().back().Find(u"pbkdf2-sha256$"), -1) << boxes.Texts().back().ToUtf8();
    // None of the four refusals may have written anything; the first accepted change creates the
    // file.
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_EQ(Submit(dlg, u"000000", true, u"abc", u"abc"), IDOK);
    EXPECT_TRUE(Loaded().Check(u"abc"));
}

// A hash line whose salt is no hexadecimal: the login says so in the interface
// language, keeps the file byte for byte and takes the default password until
// a new one is set.
TEST_F(LoginDialogTest, DamagedPasswordFileIsReportedKeptAndLeavesTheDefault)
{
    DestroyModulePathCache();
    // The language is global to the process, so it is kept here and put back after the loop.
    const int english = g_english;
    const Bytes damaged = EarlierVersionFile("KOLM_Password", "pbkdf2-sha256$200000$0011223344556677zz99aabbccddeeff$" +
                                                                  std::string(64, 'a'));
    for (const bool inEnglish : {true, false}) {
        g_english = inEnglish ? 1 : 0;
        WriteBytes(damaged);
        const int before = boxes.Count();
        CDlgLogin dlg;
        dlg.Create(nullptr);
        // The report comes from Create, before anything is typed.
        ASSERT_EQ(boxes.Count(), before + 1);
        const CString said = boxes.Texts().back();
        EXPECT_NE(said.Find(u"kolm.psw"), -1) << said.ToUtf8();
        EXPECT_NE(said.Find(inEnglish ? u"default password" : u"默认密码"), -1) << said.ToUtf8();
        EXPECT_EQ(Submit(dlg, u"000000"), IDOK);
        EXPECT_EQ(ReadBytes(), damaged) << "a login with the default leaves the file as it was";
    }
    g_english = english;

    // The damaged file is still on disk here, so this dialog starts from the default and replaces
    // the file only because a new password is given.
    CDlgLogin dlg;
    dlg.Create(nullptr);
    EXPECT_EQ(Submit(dlg, u"000000", true, u"fresh1", u"fresh1"), IDOK);
    const PasswordFile renewed = Loaded();
    EXPECT_FALSE(renewed.IsDamaged());
    EXPECT_TRUE(renewed.Check(u"fresh1"));
    EXPECT_FALSE(renewed.Check(u"000000"));
    const int before = boxes.Count();
    CDlgLogin next;
    next.Create(nullptr);
    EXPECT_EQ(boxes.Count(), before) << "a repaired file is not reported";
}

}  // namespace
