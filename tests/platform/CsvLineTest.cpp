/*
 * Checks the CSV export from single fields up to the file on disk. Fields are quoted only where
 * needed, lines are joined from them, and the text goes out as UTF-16 with a byte order mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvLine.h"
#include "ScratchFileTest.h"
#include "Utf16LeFile.h"

namespace {

TEST(CsvLineTest, QuotesOnlyFieldsWithCommaQuoteOrLineBreak)
{
    struct Case {
        std::u16string field;
        std::u16string written;
    };
    // A quote inside a field is doubled and the field wrapped, so a lone quote becomes four.
    // Semicolons, tabs and apostrophes need no quoting, but a lone CR or LF does.
    const Case cases[] = {
        {u"", u""},
        {u"552.3", u"552.3"},
        {u"测试 A; B\t'x'", u"测试 A; B\t'x'"},
        {u"1,5", u"\"1,5\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"\"", u"\"\"\"\""},
        {u"two\r\nlines", u"\"two\r\nlines\""},
        {u"cr\ronly", u"\"cr\ronly\""},
        {u"lf\nonly", u"\"lf\nonly\""},
    };
    for (const Case& c : cases) {
        // Starting with text shows that the field is appended.
        std::u16string out = u"x";
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, u"x" + c.written);
    }
}

TEST(CsvLineTest, LineSeparatesWithCommasAndEndsWithCrLf)
{
    std::u16string out;
    AppendCsvLine(out, {CString(u"No."), CString(u"Lx,max"), CString(u"")});
    AppendCsvLine(out, {});
    EXPECT_EQ(out, u"No.,\"Lx,max\",\r\n\r\n");
}

class Utf16LeFileTest : public ScratchFileTest {
protected:
    Utf16LeFileTest() : ScratchFileTest("export.csv") {}
};

TEST_F(Utf16LeFileTest, WritesBomThenLowByteFirst)
{
    ASSERT_TRUE(WriteUtf16LeFile(m_path, u"A,测\r\n"));
    // The explicit length is needed because the text holds zero bytes: two for the mark and ten
    // for five characters.
    EXPECT_EQ(Bytes(), std::string("\xFF\xFE"
                                   "A\0,\0\x4B\x6D\r\0\n\0",
                                   12));
    // A second write replaces the file.
    ASSERT_TRUE(WriteUtf16LeFile(m_path, u""));
    // Empty text still leaves the mark.
    EXPECT_EQ(Bytes(), "\xFF\xFE");
}

TEST_F(Utf16LeFileTest, FolderThatDoesNotExistFails)
{
    const CString path = CString::FromUtf8((m_dir / "missing" / "export.csv").string());
    EXPECT_FALSE(WriteUtf16LeFile(path, u"x"));
}

}  // namespace
