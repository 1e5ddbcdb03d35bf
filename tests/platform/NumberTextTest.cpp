/*
 * Runs one table of texts through ParseDouble and ParseInt, first under the locale in force and
 * then under one with a decimal comma; both runs must give the same numbers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "CommaLocale.h"
#include "NumberText.h"

namespace {

void RunNumberTable()
{
    struct Case {
        const char16_t* text;
        double asDouble;
        int asInt;
    };
    // The two parsers stop at different places: "  -0.5e2xyz" is -50 as a double but 0 as an int,
    // which ends at the point. Too large a number gives HUGE_VAL, or INT_MAX and INT_MIN.
    const std::vector<Case> cases = {
        {u"3.25", 3.25, 3},
        {u"  -0.5e2xyz", -50.0, 0},
        {u"+12abc", 12.0, 12},
        {u"3,25", 3.0, 3},  // a comma ends the number, whatever the locale says
        {u"", 0.0, 0},
        {u"abc", 0.0, 0},
        {u"1e400", HUGE_VAL, 1},
        {u"99999999999", 99999999999.0, INT_MAX},
        {u"-99999999999", -99999999999.0, INT_MIN},
        {u"2856.5K", 2856.5, 2856},
        {u"１２", 0.0, 0},  // full-width digits are not digits here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDouble(c.text), c.asDouble) << CString(c.text).ToUtf8();
        EXPECT_EQ(ParseInt(c.text), c.asInt) << CString(c.text).ToUtf8();
    }
}

}  // namespace

TEST(NumberTextTest, ReadsTheLeadingNumber) { RunNumberTable(); }

TEST(NumberTextTest, IgnoresADecimalCommaLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    RunNumberTable();
}
