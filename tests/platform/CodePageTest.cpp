#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "CodePage.h"

TEST(CodePageTest, GbkBothWays)
{
    const std::string gbk = "\xB2\xE2\xCA\xD4";
    EXPECT_EQ(MultiByteToWide(gbk, CP_ACP), std::u16string(u"测试"));
    EXPECT_EQ(WideToMultiByte(u"测试", CP_ACP), gbk);
    EXPECT_EQ(MultiByteToWide("A1 \xA1\xE6", 936), std::u16string(u"A1 ℃"));
    EXPECT_EQ(WideToMultiByte(u"lx ℃", 936), "lx \xA1\xE6");
}

TEST(CodePageTest, InvalidInputNeverFails)
{
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"\x81", u"\xDC81"},      // lead byte at the end
        {"\x81 A", u"\xDC81 A"},  // lead byte without a trail byte
        {"a\xFF"
         "b",
         u"a\xDCFF"
         u"b"},                         // byte that starts no character
        {"\xB2\xE2\xCA", u"测\xDCCA"},  // character cut in half
        {"\x80\xFF\xFE", u"\u20AC\xDCFF\xDCFE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MultiByteToWide(c.bytes, CP_ACP), c.expected);
        // Undecodable bytes are kept when the text is written back.
        EXPECT_EQ(WideToMultiByte(c.expected, CP_ACP), c.bytes);
    }
    // Characters GBK cannot hold become the default character.
    EXPECT_EQ(WideToMultiByte(u"a\u00C0\U0001F600b", CP_ACP), "a??b");
    EXPECT_EQ(WideToMultiByte(std::u16string(u"x") + char16_t(0xDC00), CP_ACP), "x?");
    // The database boundary stays UTF-8: an escaped byte is no character there.
    EXPECT_EQ(WideToMultiByte(u"a\xDC81", CP_UTF8), "a\xEF\xBF\xBD");
    EXPECT_EQ(MultiByteToWide("", CP_ACP), std::u16string());
}

TEST(CodePageTest, EveryThreadConvertsOnItsOwn)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                if (MultiByteToWide("\xB2\xE2\xCA\xD4\x81", CP_ACP) != u"测试\xDC81" ||
                    WideToMultiByte(u"测试", CP_ACP) != "\xB2\xE2\xCA\xD4")
                    ++failures[std::size_t(t)];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(CodePageTest, CStringHelpers)
{
    // 8-bit text ends at its first zero byte, as fixed-width instrument fields do.
    EXPECT_EQ(AnsiToCString(std::string("KOLM-630X\0\0junk", 16)), CString(u"KOLM-630X"));
    EXPECT_EQ(AnsiToCString("\xB2\xE2\xCA\xD4"), CString(u"测试"));
    EXPECT_EQ(MultiByteToCString("", CP_UTF8), CString());
    const CString chinese = u"光谱分析 Ra≥80";
    EXPECT_EQ(MultiByteToCString(CStringToUtf8(chinese), CP_UTF8), chinese);
    EXPECT_EQ(CStringToUtf8(CString()), "");
    EXPECT_EQ(CString::FromAnsi("\xB2\xE2").ToAnsi(), "\xB2\xE2");
}
