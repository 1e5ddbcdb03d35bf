#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "CommaLocale.h"
#include "Format.h"

namespace {

struct FormatCase {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* expected;
};

const CString kText = u"测试";
// Arguments refer to their text: the table's texts live as long as the table.
const std::u16string kStdText = u"std";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<FormatCase>& Cases()
{
    static const std::vector<FormatCase> cases = {
        // integers: flags, width, precision, lengths
        {u"%d|%i", {42, -7}, u"42|-7"},
        {u"[%5d][%-5d][%05d][%+d][% d]", {42, 42, -42, 5, 5}, u"[   42][42   ][-0042][+5][ 5]"},
        {u"[%.3d][%.0d][%08.3d]", {7, 0, 7}, u"[007][][     007]"},
        {u"%x %X %#x %#X %o %#o %#x", {-1, 255, 255, 255, 8, 8, 0}, u"ffffffff FF 0xff 0XFF 10 010 0"},
        {u"%u", {-1}, u"4294967295"},
        {u"%hd %hu %hhx", {70000, -1, 0x1234}, u"4464 65535 34"},
        {u"%I64d %lld %llu",
         {std::numeric_limits<std::int64_t>::min(), std::int64_t(1) << 40, std::uint64_t(~0ull)},
         u"-9223372036854775808 1099511627776 18446744073709551615"},
        {u"%x %lx", {std::int64_t(-1), short(-1)}, u"ffffffffffffffff ffff"},
        {u"%d %c %d", {u'A', u'A', true}, u"65 A 1"},
        // unsigned types narrower than int reach printf as int: %d keeps their value
        {u"%d %i %d %hd",
         {std::uint8_t(200), std::uint16_t(65535), u'\u9AD8', std::uint16_t(65535)},
         u"200 65535 39640 -1"},
        {u"%c%c", {66, std::uint8_t(67)}, u"BC"},
        // widths and precisions from arguments
        {u"[%*d][%-*d][%.*f][%.*f]", {5, 42, 4, 1, 2, 3.14159, -1, 0.5}, u"[   42][1   ][3.14][0.500000]"},
        {u"[%*d]", {-4, 9}, u"[9   ]"},
        // text
        {u"%s|%s|%S|%s", {kText, "utf8 é", u"wide", kStdText}, u"测试|utf8 é|wide|std"},
        {u"[%.2s][%6s][%-6s][%3s]", {u"abcdef", u"ab", u"ab", u"abcdef"}, u"[ab][    ab][ab    ][abcdef]"},
        {u"%c%c", {u"xyz", "q"}, u"xq"},
        {u"100%% %s", {u"done"}, u"100% done"},
        // fixed, with exact binary ties rounded away from zero
        {u"%f %.2f %.0f %.0f %.0f", {1.5, 0.125, 2.5, -2.5, 0.5}, u"1.500000 0.13 3 -3 1"},
        {u"%.1f %.1f %.2f %.2f", {0.25, -0.35, 1.005, 2.675}, u"0.3 -0.3 1.00 2.67"},
        {u"%.1f %.1f %.3f", {0.05, 9.95, 1e-10}, u"0.1 9.9 0.000"},
        {u"%.0f %.0f %.1f", {9.5, 99.5, 9.96}, u"10 100 10.0"},
        {u"[%8.3f][%-8.2f][%08.2f][%+.1f][%#.0f][% .1f]",
         {3.14159, 2.5, -3.14159, 2.0, 3.0, 1.0},
         u"[   3.142][2.50    ][-0003.14][+2.0][3.][ 1.0]"},
        {u"%.2f %f", {1e20, 123456789.0}, u"100000000000000000000.00 123456789.000000"},
        {u"%.7f %.10f", {0.1f, 0.1f}, u"0.1000000 0.1000000015"},
        {u"%.17f", {5e-324}, u"0.00000000000000000"},
        // negative zero keeps its sign, as the runtime wrote it
        {u"%.2f %.1f %g", {-0.0, -0.04, -0.0}, u"-0.00 -0.0 -0"},
        // exponent forms: at least three exponent digits
        {u"%e %.2E %.0e %e", {12345.678, 0.000123, 2.5, 0.0}, u"1.234568e+004 1.23E-004 3e+000 0.000000e+000"},
        {u"%e %.3e", {1e300, 9.9996}, u"1.000000e+300 1.000e+001"},
        {u"%g %g %g %g %g", {0.0001, 0.00001, 123456.0, 1234567.0, 100.0}, u"0.0001 1e-005 123456 1.23457e+006 100"},
        {u"%.1g %.2g %#g %G %.0g %g", {0.25, 99.5, 1.0, 1e-10, 0.5, 0.5}, u"0.3 1e+002 1.00000 1E-010 0.5 0.5"},
        // infinities and NaN
        {u"%f %f %F %e %g", {kInf, -kInf, kNaN, kNaN, kInf}, u"inf -inf NAN nan inf"},
        {u"[%6.2f][%-6f][%+f][%06f]", {kNaN, kInf, kInf, -kInf}, u"[   nan][inf   ][+inf][  -inf]"},
        // a value whose type does not fit its conversion is written by its own type
        {u"%d|%.1d|%x|%s", {2.5, 2.56, 2.0, 0.5}, u"2.500000|2.6|2.000000|0.500000"},
        {u"%s|%f|%e|%5s", {42, 7, -3, std::uint8_t(200)}, u"42|7|-3|  200"},
        {u"%d|%f|%s", {u"text", "utf8", u'x'}, u"text|utf8|x"},
        // conversions without an argument, unknown conversions, dangling '%'
        {u"%d and %d", {1}, u"1 and %d"},
        {u"%q %d %", {3}, u"%q 3 %"},
        {u"no args %s", {}, u"no args %s"},
    };
    return cases;
}

void RunFormatTable()
{
    for (const FormatCase& c : Cases())
        EXPECT_EQ(FormatV(c.format, c.args).ToUtf8(), CString(c.expected).ToUtf8())
            << "format: " << CString(c.format).ToUtf8();
}

}  // namespace

TEST(FormatTest, TableOfCases) { RunFormatTable(); }

TEST(FormatTest, TableUnderDecimalCommaLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    RunFormatTable();
}

TEST(FormatTest, CStringFormatAndAppendFormat)
{
    CString s;
    s.Format(u"%s=%.3f", CString(u"CCT"), 2856.0004);
    s.AppendFormat(u", %d%%", 50);
    EXPECT_EQ(s, CString(u"CCT=2856.000, 50%"));
    EXPECT_EQ(FormatText(u"%s/%s", s.Left(3), std::string("x")), CString(u"CCT/x"));
}
