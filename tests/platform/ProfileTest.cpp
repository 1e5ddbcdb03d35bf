/*
 * Checks reading and writing of the settings file through functions named after the Win32 profile
 * calls. Most tests put known bytes in the scratch file, make a call, then read the value back or
 * compare the whole file, so that a change to a line nobody wrote to shows up. GBK and UTF-16
 * files, undecodable bytes, several writing threads and batched writes are covered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Profile.h"
#include "ScratchFileTest.h"

namespace {

class ProfileTest : public ScratchFileTest {
protected:
    ProfileTest() : ScratchFileTest("kolm.cfg") {}

    // The default "def" is no value in the sample, so getting it back means the key was not found,
    // while a key with an empty value gives an empty string.
    CString Get(const CString& section, const CString& key, const CString& def = u"def")
    {
        return GetPrivateProfileStringW(section, key, def, m_path);
    }
};

// GBK text with CR LF, as the program's settings file is written.
const std::string kSample = "[SETTING]\r\n"
                            "  Port = COM3  \r\n"
                            "NAME=\xB2\xE2\xCA\xD4\r\n"
                            "Quoted=\"  a b  \"\r\n"
                            "Empty=\r\n"
                            "Number=12abc\r\n"
                            "\r\n"
                            "[Mark]\r\n"
                            "port=other\r\n";

}  // namespace

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(Get(u"SETTING", u"Port"), CString(u"def"));
    // Blanks at the end of the default are dropped too.
    EXPECT_EQ(Get(u"SETTING", u"Port", u"x  "), CString(u"x"));
    EXPECT_EQ(GetPrivateProfileIntW(u"SETTING", u"Port", 17, m_path), 17);
    Put(kSample);
    EXPECT_EQ(Get(u"NOPE", u"Port"), CString(u"def"));
    EXPECT_EQ(Get(u"SETTING", u"nope"), CString(u"def"));
}

TEST_F(ProfileTest, LookupIgnoresCaseAndBlanks)
{
    Put(kSample);
    EXPECT_EQ(Get(u"setting", u"PORT"), CString(u"COM3"));
    EXPECT_EQ(Get(u" Setting ", u" port "), CString(u"COM3"));
    // Both sections have a port key, so this shows that the section decides which one is read.
    EXPECT_EQ(Get(u"MARK", u"Port"), CString(u"other"));
    EXPECT_EQ(Get(u"SETTING", u"name"), CString(u"测试"));
    // The quotes come off but the blanks inside them stay; unquoted blanks around COM3 are
    // trimmed.
    EXPECT_EQ(Get(u"SETTING", u"Quoted"), CString(u"  a b  "));
    EXPECT_EQ(Get(u"SETTING", u"Empty"), CString());
}

TEST_F(ProfileTest, IntegersParseLikeWin32)
{
    struct Case {
        const char* value;
        int expected;
    };
    // An empty value gives the default 99, but text without a number gives 0. Reading stops at the
    // first character that does not fit, so 1.9 is 1, and 4294967295 wraps round to -1 in 32 bits.
    const std::vector<Case> cases = {
        {"12abc", 12}, {"", 99}, {"  42  ", 42}, {"-3", -3}, {"+8", 8},          {"0x1F", 31},
        {"abc", 0},    {"0", 0}, {"007", 7},     {"1.9", 1}, {"4294967295", -1},
    };
    for (const Case& c : cases) {
        Put(std::string("[S]\r\nK=") + c.value + "\r\n");
        EXPECT_EQ(GetPrivateProfileIntW(u"S", u"k", 99, m_path), c.expected) << c.value;
    }
}

TEST_F(ProfileTest, WritingKeepsEverythingElse)
{
    Put(kSample);
    // The key keeps its spelling in the file, not the caller's, and the line loses its blanks: "
    // Port = COM3  " becomes "Port=COM5".
    ASSERT_TRUE(WritePrivateProfileStringW(u"setting", u"PORT", u"COM5", m_path));
    // A new key goes after the section's last key, ahead of the blank line before [Mark]; a new
    // section goes to the end of the file, after a blank line of its own.
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTING", u"New", u"值", m_path));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Extra", u"A", u"1", m_path));
    EXPECT_EQ(Bytes(), "[SETTING]\r\n"
                       "Port=COM5\r\n"
                       "NAME=\xB2\xE2\xCA\xD4\r\n"
                       "Quoted=\"  a b  \"\r\n"
                       "Empty=\r\n"
                       "Number=12abc\r\n"
                       "New=\xD6\xB5\r\n"
                       "\r\n"
                       "[Mark]\r\n"
                       "port=other\r\n"
                       "\r\n"
                       "[Extra]\r\n"
                       "A=1\r\n");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);

    ASSERT_TRUE(DeletePrivateProfileKeyW(u"SETTING", u"quoted", m_path));
    // An empty key name reaches the section itself: port, its one key, must be gone afterwards.
    ASSERT_TRUE(DeletePrivateProfileKeyW(u"mark", u"", m_path));
    EXPECT_EQ(Get(u"SETTING", u"Quoted"), CString(u"def"));
    EXPECT_EQ(Get(u"Mark", u"port"), CString(u"def"));
    EXPECT_EQ(Get(u"Extra", u"A"), CString(u"1"));
}

// Bytes that are not GBK (UTF-8 text someone put in another key), a bare line
// feed and a last line without its end: writing one key leaves every other
// line as it was, byte for byte.
TEST_F(ProfileTest, WritingOneKeyKeepsTheBytesOfEveryOtherLine)
{
    const std::string before = "[SETTING]\r\n"
                               "Port=COM3\r\n"
                               "Remark=\xE6\xB5\x8B\xE8\xAF\x95 \xC3\xA9t\xC3\xA9\r\n"
                               "Odd=\x80\xFF\n"
                               "[MARK]\r\n"
                               "Company=\xB9\xE2";
    Put(before);
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTING", u"Port", u"COM5", m_path));
    ASSERT_TRUE(WritePrivateProfileStringW(u"MARK", u"Model", u"X", m_path));
    // Company had no line end and gets one, or Model would run on in the same line; the bare line
    // feed after Odd stays as it was.
    EXPECT_EQ(Bytes(), "[SETTING]\r\n"
                       "Port=COM5\r\n"
                       "Remark=\xE6\xB5\x8B\xE8\xAF\x95 \xC3\xA9t\xC3\xA9\r\n"
                       "Odd=\x80\xFF\n"
                       "[MARK]\r\n"
                       "Company=\xB9\xE2\r\n"
                       "Model=X\r\n");
}

TEST_F(ProfileTest, WritingCreatesTheFileButNotItsFolder)
{
    ASSERT_TRUE(WritePrivateProfileStringW(u"MARK", u"Company", u"光", m_path));
    EXPECT_EQ(Bytes(), "[MARK]\r\nCompany=\xB9\xE2\r\n");
    // The folder "no" does not exist, so the write has to fail rather than create it.
    EXPECT_FALSE(WritePrivateProfileStringW(u"MARK", u"A", u"1", CString::FromUtf8((m_dir / "no" / "x.cfg").string())));
}

TEST_F(ProfileTest, Utf16FileStaysUtf16)
{
    const std::u16string text = u"[S]\r\nKey=值\r\n";
    std::string bytes = "\xFF\xFE";
    // After the byte order mark FF FE each unit goes low byte first: 值, U+503C, becomes 3C 50.
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    Put(bytes);
    EXPECT_EQ(Get(u"s", u"key"), CString(u"值"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"Other", u"x", m_path));
    const std::string after = Bytes();
    ASSERT_GE(after.size(), 2u);
    // The mark must survive the write, and the value read back below shows that the text after it
    // is still UTF-16.
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Get(u"S", u"Key"), CString(u"值"));
    EXPECT_EQ(Get(u"S", u"Other"), CString(u"x"));
}

TEST_F(ProfileTest, Utf16FileWithAnOddByteCountTakesWritesThatReadBack)
{
    // With and without a line end before the lone last byte, in the section
    // written to and in another.
    for (const std::u16string text : {u"[S]\r\nKey=1\r\n", u"[S]\r\nKey=1", u"[T]\r\nA=2\r\n"}) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += char(c & 0xFF);
            bytes += char(c >> 8);
        }
        // Mark and text make an even count, so this one byte makes it odd. Text appended straight
        // after it would be shifted by half a unit and read back as other characters, which is why
        // the size must be even again at the end.
        Put(bytes + "\x41");
        ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"New", u"值", m_path));
        // No text has a [U] section, so this write has to add one; in the third text the write
        // before it has to add [S] as well.
        ASSERT_TRUE(WritePrivateProfileStringW(u"U", u"Other", u"x", m_path));
        EXPECT_EQ(Get(u"S", u"New"), CString(u"值"));
        EXPECT_EQ(Get(u"U", u"Other"), CString(u"x"));
        EXPECT_EQ(Bytes().size() % 2, 0u);
    }
}

TEST_F(ProfileTest, BytesGbkCannotDecodeSurviveAValueWrittenBack)
{
    // 81 FF and the lone FE are not GBK characters, while B2 E2 between them is one (测). The
    // string Get returns must still carry the odd bytes, so that encoding it gives the same bytes
    // again.
    Put("[SETTING]\r\nTITLE=a\x81\xFF\xB2\xE2\xFE\r\nOTHER=\xFF\r\n");
    const CString title = Get(u"SETTING", u"TITLE");
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTING", u"TITLE", title, m_path));
    // Writing under a new key shows that the bytes come from the string itself and not from an old
    // line left in place.
    ASSERT_TRUE(WritePrivateProfileStringW(u"SETTING", u"COPY", title, m_path));
    EXPECT_EQ(Bytes(), "[SETTING]\r\nTITLE=a\x81\xFF\xB2\xE2\xFE\r\nOTHER=\xFF\r\nCOPY=a\x81\xFF\xB2\xE2\xFE\r\n");
}

TEST_F(ProfileTest, ConcurrentWritersLoseNoKey)
{
    // The four threads write 40 different keys, k0_0 to k3_9, to one file that does not exist at
    // first. A writer that put back contents read before another's write would drop that key, and
    // the reads below would give "def".
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 10; ++i)
                WritePrivateProfileStringW(u"S", CString::FromUtf8("k" + std::to_string(t) + "_" + std::to_string(i)),
                                           u"v", m_path);
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Get(u"S", CString::FromUtf8("k" + std::to_string(t) + "_" + std::to_string(i))), CString(u"v"));
}

// A batch writes the same bytes as the same writes made one by one, in one
// replacement of the file; writes of other files inside it go straight out.
TEST_F(ProfileTest, ABatchWritesWhatSingleWritesWouldInOneGo)
{
    // The length 18 is passed because the text holds zero bytes, at the first of which a plain C
    // string would end. The literal is split before the 1 because \0 followed by 1 would be read
    // as the single octal escape \01.
    const std::string utf16Sample("\xFF\xFE[\0S\0]\0\r\0\n\0a\0=\0"
                                  "1\0",
                                  18);
    const std::string noLastLineEnd = "[SETTING]\r\nPort=COM1";
    const CString other = CString::FromUtf8((m_dir / "other.cfg").string());
    // The calls replace, add and delete keys and write MODEL twice, so inside a batch a later call
    // must build on the earlier ones. Empty exists only in kSample; with the other starts its
    // deletion finds nothing.
    const auto writes = [&] {
        WritePrivateProfileStringW(u"SETTING", u"Port", u"COM9", m_path);
        WritePrivateProfileStringW(u"SETTING", u"NEW", u"\u6D4B", m_path);
        WritePrivateProfileStringW(u"MARK", u"MODEL", u"", m_path);
        DeletePrivateProfileKeyW(u"SETTING", u"Empty", m_path);
        WritePrivateProfileStringW(u"MARK", u"MODEL", u"lamp", m_path);
        WritePrivateProfileStringW(u"X", u"Y", u"Z", other);
    };
    // The starts are an empty file, the GBK sample, a UTF-16 file and one whose last line has no
    // end; the last two test that added lines get the right encoding and line ends.
    for (const std::string& start : {std::string(), kSample, utf16Sample, noLastLineEnd}) {
        SCOPED_TRACE(start);
        Put(start);
        writes();
        const std::string oneByOne = Bytes();
        Put(start);
        // The single writes have already made other.cfg; unless it is removed, finding it inside
        // the batch would prove nothing.
        std::filesystem::remove(other.ToUtf8());
        bool otherWrittenInside = false;
        EXPECT_TRUE(WritePrivateProfileBatchW(m_path, [&] {
            writes();
            otherWrittenInside = std::filesystem::exists(other.ToUtf8());
            EXPECT_EQ(start, Bytes());  // nothing reaches the file before the end
        }));
        EXPECT_TRUE(otherWrittenInside);
        EXPECT_EQ(oneByOne, Bytes());
    }
}

TEST_F(ProfileTest, ABatchThatCannotWriteReportsIt)
{
    const CString inMissingFolder = CString::FromUtf8((m_dir / "missing" / "kolm.cfg").string());
    // The result of the write inside is dropped, so the failure has to come out of the batch call
    // itself.
    EXPECT_FALSE(WritePrivateProfileBatchW(inMissingFolder,
                                           [&] { WritePrivateProfileStringW(u"S", u"K", u"V", inMissingFolder); }));
}
