/*
 * Pins how CString behaves at its edges, with text held as 16-bit units. Conversions replace what
 * they cannot represent, and positions or counts out of range are clamped or ignored instead of
 * failing. The editing test is one chain on a single string, so each expected value depends on the
 * calls before it. U8 turns results into UTF-8 for comparison with plain literals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CString.h"

namespace {
std::string U8(const CString& s) { return s.ToUtf8(); }
}  // namespace

TEST(CStringTest, ConstructionAndUtf8)
{
    EXPECT_EQ(CString(u8"测试 ok").GetLength(), 5);
    // A narrow literal is read as UTF-8.
    EXPECT_EQ(CString("测试").str(), std::u16string(u"测试"));
    // The cast picks the 16-bit pointer constructor, which has to take null as empty text.
    EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString(u'x', 3), CString(u"xxx"));
    // A character outside the BMP is a surrogate pair both ways.
    const CString clef = CString::FromUtf8("\xF0\x9D\x84\x9E");
    EXPECT_EQ(clef.GetLength(), 2);
    EXPECT_EQ(clef.ToUtf8(), "\xF0\x9D\x84\x9E");
    // Broken UTF-8 becomes U+FFFD and the text after it survives.
    EXPECT_EQ(CString::FromUtf8("a\xFF"
                                "b\xE6\xB5"
                                "c")
                  .str(),
              std::u16string(u"a\uFFFDb\uFFFDc"));
    // Each byte of this overlong form is replaced on its own, whereas the cut-off E6 B5 above
    // gives a single U+FFFD.
    EXPECT_EQ(CString::FromUtf8("\xC0\xAF").str(), std::u16string(u"\uFFFD\uFFFD"));
    // An unpaired surrogate cannot go to UTF-8 as it is.
    EXPECT_EQ(CString(std::u16string(1, char16_t(0xD800))).ToUtf8(), "\xEF\xBF\xBD");
}

TEST(CStringTest, ExtractionClampsLikeMfc)
{
    const CString s = u"abcdef";
    struct Case {
        CString got;
        const char* expected;
    };
    // A negative start moves to 0 and leaves the count alone, so Mid(-2, 3) gives three
    // characters, not one. Negative counts give empty text, and counts that are too large stop at
    // the end.
    const std::vector<Case> cases = {
        {s.Left(2), "ab"},
        {s.Left(-1), ""},
        {s.Left(99), "abcdef"},
        {s.Right(2), "ef"},
        {s.Right(99), "abcdef"},
        {s.Right(-3), ""},
        {s.Mid(4), "ef"},
        {s.Mid(-2, 3), "abc"},
        {s.Mid(5, 9), "f"},
        {s.Mid(9), ""},
        {s.Mid(2, -1), ""},
        {s.SpanIncluding(u"cba"), "abc"},
        {s.SpanExcluding(u"dx"), "abc"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(U8(cases[i].got), cases[i].expected) << "case " << i;
    // Reading at the length or before the start yields a zero character.
    EXPECT_EQ(s.GetAt(6), u'\0');
    EXPECT_EQ(s[-1], u'\0');
}

TEST(CStringTest, Searching)
{
    // The commas stand at 1, 3 and 4, and the length is 6.
    const CString s = u"a,b,,c";
    EXPECT_EQ(s.Find(u','), 1);
    EXPECT_EQ(s.Find(u',', 2), 3);
    EXPECT_EQ(s.Find(u',', 6), -1);
    EXPECT_EQ(s.Find(u",,"), 3);
    // Empty text is found at the start position itself, even at the very end, where a character
    // search gives -1.
    EXPECT_EQ(s.Find(u"", 6), 6);
    EXPECT_EQ(s.Find(u"x"), -1);
    EXPECT_EQ(s.ReverseFind(u','), 4);
    EXPECT_EQ(s.ReverseFind(u'x'), -1);
    // The earliest match in the text wins, not the first character of the set: b at 2 comes before
    // c at 5.
    EXPECT_EQ(s.FindOneOf(u"cb"), 2);

    std::vector<std::string> tokens;
    int pos = 0;
    // The position turns -1 only on the call that finds no further token, so the last one, c, is
    // still stored. The empty piece between the two commas is skipped.
    for (CString t = s.Tokenize(u",", pos); pos != -1; t = s.Tokenize(u",", pos))
        tokens.push_back(U8(t));
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CStringTest, Editing)
{
    CString s = u"a-b-c";
    EXPECT_EQ(s.Replace(u'-', u'+'), 2);
    EXPECT_EQ(s, CString(u"a+b+c"));
    // Returns the number of replacements, not the new length.
    EXPECT_EQ(s.Replace(u"+", u"--"), 2);
    EXPECT_EQ(s, CString(u"a--b--c"));
    // An empty search text matches nothing, so the string stays as it is.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Replace(u"zz", u"x"), 0);
    EXPECT_EQ(s.Remove(u'-'), 4);
    EXPECT_EQ(s, CString(u"abc"));
    // Insert and Delete return the new length. An index past the end appends and a negative one
    // inserts at the front: aXYbc, aXYbc!, then ^aXYbc!.
    EXPECT_EQ(s.Insert(1, u"XY"), 5);
    EXPECT_EQ(s.Insert(99, u'!'), 6);
    EXPECT_EQ(s.Insert(-5, u'^'), 7);
    EXPECT_EQ(s, CString(u"^aXYbc!"));
    EXPECT_EQ(s.Delete(2, 2), 5);
    // The count is cut to the one character left, and a start past the end removes nothing.
    EXPECT_EQ(s.Delete(4, 99), 4);
    EXPECT_EQ(s.Delete(99), 4);
    EXPECT_EQ(s, CString(u"^abc"));
    s.SetAt(0, u'z');
    // Past the end, so it neither writes nor grows the string.
    s.SetAt(10, u'q');
    EXPECT_EQ(s, CString(u"zabc"));
}

TEST(CStringTest, Trimming)
{
    CString s = u" \t x y \r\n";
    // Each call trims a fresh copy, so all three start from the same text.
    EXPECT_EQ(CString(s).Trim(), CString(u"x y"));
    EXPECT_EQ(CString(s).TrimLeft(), CString(u"x y \r\n"));
    EXPECT_EQ(CString(s).TrimRight(), CString(u" \t x y"));
    EXPECT_EQ(CString(u"00120").Trim(u'0'), CString(u"12"));
    // The argument is a set of characters, not a prefix or suffix.
    EXPECT_EQ(CString(u"[x]").Trim(u"[]"), CString(u"x"));
    EXPECT_EQ(CString(u"   ").Trim(), CString());
}

TEST(CStringTest, CaseAndComparison)
{
    // Case mapping reaches past ASCII to Latin, Greek and Cyrillic letters. Characters without
    // case stay.
    EXPECT_EQ(CString(u"abcÄéжΩ测1").MakeUpper(), CString(u"ABCÄÉЖΩ测1"));
    EXPECT_EQ(CString(u"ABCÄÉЖЁΩ").MakeLower(), CString(u"abcäéжёω"));
    EXPECT_EQ(CString(u"abc").MakeReverse(), CString(u"cba"));
    // The result is exactly -1, 0 or 1, not a difference between characters.
    EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
    EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"b").Compare(u"abc"), 1);
    EXPECT_EQ(CString(u"KOLM").CompareNoCase(u"kolm"), 0);
    // Equal up to the end of the shorter text, which then sorts first.
    EXPECT_EQ(CString(u"Setting").CompareNoCase(u"SETTINGS"), -1);
    // Case-blind order folds to lower case, so '_' sorts before the letters.
    EXPECT_EQ(CString(u"_").CompareNoCase(u"A"), -1);
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
    EXPECT_EQ(u"x" + CString(u"y") + u'z' + "é", CString(u"xyzé"));
    CString t;
    t += u"ab";
    t += u'c';
    EXPECT_EQ(t, u"abc");
    EXPECT_NE(t, u"abd");
}
