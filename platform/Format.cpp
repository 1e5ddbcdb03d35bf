/*
 * Builds UTF-16 text from a printf-style format and typed arguments. The parser walks the format
 * once, gathers flags, width, precision and length prefix into a struct and passes it with the
 * next argument to a dispatcher, where the argument's kind decides between integer, floating and
 * text output and the letter only refines it. Finite doubles are expanded to their exact decimal
 * digits and rounded on those, except in hexadecimal form. The formatters all end in one padding
 * step, which appends to the output.
 */
#include "Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "CodePage.h"

FormatArg::FormatArg(const CString& s) : m_kind(Kind::Text), m_text(s.str()) {}

namespace {

// One parsed conversion: "%-8.3hx" sets left, width 8, precision 3, lengthBits 16 and letter x.
struct Conversion {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    int width = 0;
    int precision = -1;   // -1: not given
    int lengthBits = 0;   // 8 or 16 for hh and h, else 0 (the argument's own width)
    char16_t letter = 0;  // the conversion letter: d, x, f, s, ...
};

void AppendAscii(std::u16string& out, std::string_view s)
{
    for (const char c : s)
        out += char16_t(static_cast<unsigned char>(c));
}

// Pads `body` (after `prefix`: sign or 0x) to the field width.
void AppendPadded(std::u16string& out, const Conversion& conversion, std::u16string_view prefix,
                  std::u16string_view body, bool zeroPad)
{
    const int len = int(prefix.size() + body.size());
    // Width is a minimum: longer text gets no padding and is not cut.
    const int pad = conversion.width > len ? conversion.width - len : 0;
    if (conversion.left) {
        out += prefix;
        out += body;
        out.append(std::size_t(pad), u' ');
    } else if (zeroPad) {
        // Zeros go between prefix and body, so -5 in width 4 is -005 and not 00-5. The left flag
        // was tested first and therefore wins over zero padding.
        out += prefix;
        out.append(std::size_t(pad), u'0');
        out += body;
    } else {
        out.append(std::size_t(pad), u' ');
        out += prefix;
        out += body;
    }
}

std::u16string Ascii(std::string_view s)
{
    std::u16string out;
    AppendAscii(out, s);
    return out;
}

// ---- integers ---------------------------------------------------------------

std::uint64_t Mask(int bits) { return bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1; }

// Reads the low `bits` bits as two's complement: for 0xFF in 8 bits, flipping the sign bit gives
// 0x7F and subtracting 0x80 gives -1, while 0x7F comes back unchanged.
std::int64_t SignExtend(std::uint64_t v, int bits)
{
    if (bits >= 64)
        return std::int64_t(v);
    v &= Mask(bits);
    const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
    return std::int64_t((v ^ sign) - sign);
}

void FormatInteger(std::u16string& out, const Conversion& conversion, const FormatArg& arg)
{
    // Unsigned types narrower than int reach printf promoted to int, so a BYTE
    // of 200 is 200 under %d, not -56.
    const bool promoted = arg.kind() != FormatArg::Kind::Signed && arg.size() < 4;
    // An h or hh prefix wins over promotion, so 200 under %hhd is -56. Otherwise the argument's
    // own size counts, whatever longer prefix the format holds.
    const int bits = conversion.lengthBits ? conversion.lengthBits : promoted ? 32 : arg.size() * 8;
    const bool isSigned = conversion.letter == u'd' || conversion.letter == u'i';
    bool negative = false;
    std::uint64_t magnitude;
    if (isSigned) {
        const std::int64_t v = SignExtend(arg.asUnsigned(), bits);
        negative = v < 0;
        // The negation is done unsigned because the lowest 64-bit value, -2^63, has no positive
        // counterpart in int64_t.
        magnitude = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    } else {
        magnitude = arg.asUnsigned() & Mask(bits);
    }
    const int base = conversion.letter == u'o' ? 8 : (conversion.letter == u'x' || conversion.letter == u'X') ? 16 : 10;
    char buf[80];
    std::string digits(buf, std::to_chars(buf, buf + sizeof buf, magnitude, base).ptr);
    if (conversion.letter == u'X')
        for (char& c : digits)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    // As in C, zero with an explicit precision of 0 prints no digits at all.
    if (conversion.precision == 0 && magnitude == 0)
        digits.clear();
    // For integers the precision is a minimum number of digits: %.5d of 42 gives 00042.
    if (conversion.precision > int(digits.size()))
        digits.insert(0, std::size_t(conversion.precision) - digits.size(), '0');
    std::string prefix;
    if (isSigned)
        prefix = negative ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    if (conversion.alt && magnitude != 0 && base == 16)
        prefix = conversion.letter == u'x' ? "0x" : "0X";
    // Comes after the precision fill, so a zero already put in front is not doubled: %#.3o of 8 is
    // 010. It also brings back the single 0 for %#.0o of zero.
    if (conversion.alt && base == 8 && (digits.empty() || digits[0] != '0'))
        digits.insert(digits.begin(), '0');
    // A given precision switches the zero flag off, so %08.3d of 5 is 005 after five spaces.
    AppendPadded(out, conversion, Ascii(prefix), Ascii(digits),
                 conversion.zero && !conversion.left && conversion.precision < 0);
}

// ---- floating point ---------------------------------------------------------

// The exact decimal expansion of a finite, non-negative double: value = 0.D * 10^point,
// where D has no leading zeros (empty for zero).
struct Exact {
    // 12.5 is held as digits 125 with point 2, and 0.03125 as digits 3125 with point -1. Trailing
    // zeros are stripped too.
    std::string digits;
    int point = 0;
};

Exact ExactDecimal(double v)
{
    // Every double has a finite decimal expansion of at most 1074 fraction
    // digits. Written on the stack: only D itself, a few digits for most
    // values, is kept on the heap.
    static constexpr int kFraction = 1100;
    // The 400 characters beyond the fraction hold the integer part, at most 309 digits, and the
    // dot, so to_chars has room for every finite double.
    char buf[400 + kFraction];
    char* const end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, kFraction).ptr;
    const char* const dot = std::find(buf, end, '.');
    const std::string_view integer(buf, std::size_t(dot - buf));
    std::string_view fraction(dot + 1, std::size_t(end - dot - 1));
    // For an all-zero fraction find_last_not_of returns npos, and npos + 1 wraps to 0, which
    // leaves it empty. The other trims of trailing zeros rely on the same wrap.
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    Exact e;
    // Values of 1 or more: 1200 gives digits 12 and point 4, the point being counted before the
    // zeros are trimmed.
    if (const std::size_t lead = integer.find_first_not_of('0'); lead != std::string_view::npos) {
        e.digits.append(integer.substr(lead)).append(fraction);
        e.point = int(integer.size() - lead);
        e.digits.erase(e.digits.find_last_not_of('0') + 1);
        return e;
    }
    // Values below 1: the zeros after the dot become a negative point, so 0.03125 with its one
    // leading zero gets point -1.
    const std::size_t lead = fraction.find_first_not_of('0');
    if (lead == std::string_view::npos)
        return Exact{};
    e.digits.assign(fraction.substr(lead));
    e.point = -int(lead);
    return e;
}

// Keeps `count` digits of D (count may be 0 or negative), rounding the rest half
// up; the carry may lengthen the result, which moves the point.
Exact RoundDigits(Exact e, int count)
{
    if (count >= int(e.digits.size()))
        return e;
    // Even the first digit then lies below the rounding position, so the value is less than half a
    // unit there and becomes zero.
    if (count < 0)
        return Exact{};
    // One digit settles it because the digits are exact: 2.5 without decimals becomes 3, but 1.005
    // to two places becomes 1.00, as the nearest double is slightly smaller.
    const bool up = e.digits[std::size_t(count)] >= '5';
    e.digits.resize(std::size_t(count));
    if (up) {
        int i = count - 1;
        // Nines turn to zeros while the carry moves left. With 9.75 rounded to one digit no digit
        // is left to raise, so a 1 is put in front and point goes from 1 to 2, giving 10. With
        // count 0 this is how 0.75 becomes 1.
        while (i >= 0 && e.digits[std::size_t(i)] == '9')
            e.digits[std::size_t(i--)] = '0';
        if (i >= 0) {
            ++e.digits[std::size_t(i)];
        } else {
            e.digits.insert(e.digits.begin(), '1');
            ++e.point;
        }
    }
    // Restores the form without trailing zeros; a value rounded away entirely gets point 0, like
    // any other zero.
    e.digits.erase(e.digits.find_last_not_of('0') + 1);
    if (e.digits.empty())
        e.point = 0;
    return e;
}

std::string FixedText(const Exact& value, int precision, bool alt)
{
    // The digits before the point plus the precision is the number of digits to keep: 4 for 12.5
    // with two places.
    const Exact r = RoundDigits(value, value.point + precision);
    std::string intPart;
    std::string frac(std::size_t(precision), '0');
    for (int i = 0; i < int(r.digits.size()); ++i) {
        // For 0.03125 with three places, digits 31 and point -1 put 3 at index 1 and 1 at index 2,
        // giving 0.031. Rounding left no digit past the precision, so the index stays inside frac.
        const int pos = i - r.point;  // fraction index, negative in the integer part
        if (pos < 0)
            intPart += r.digits[std::size_t(i)];
        else
            frac[std::size_t(pos)] = r.digits[std::size_t(i)];
    }
    // Puts back integer zeros that the digits do not hold: 1200 is stored as 12 with point 4 and
    // needs two.
    if (r.point > int(r.digits.size()))
        intPart.append(std::size_t(r.point - int(r.digits.size())), '0');
    if (intPart.empty())
        intPart.push_back('0');
    // Fraction digits that precede the first significant digit are already '0'.
    std::string text = intPart;
    if (precision > 0 || alt)
        text += '.';
    return text + frac;
}

std::string ExponentText(const Exact& value, int precision, bool alt, bool upper, int* exponentOut = nullptr)
{
    Exact r = RoundDigits(value, precision + 1);
    // The stored form is 0.D, the printed one has a digit before the dot, hence one less: 1234.5
    // under %.2e keeps 123 with point 4 and prints 1.23e+003. Zero has exponent 0.
    const int exponent = r.digits.empty() ? 0 : r.point - 1;
    if (exponentOut)
        *exponentOut = exponent;
    // Refills the trailing zeros that rounding stripped, and gives zero its first digit, which the
    // next line reads.
    r.digits.resize(std::size_t(precision) + 1, '0');
    std::string text(1, r.digits[0]);
    if (precision > 0 || alt)
        text += '.';
    text += r.digits.substr(1);
    text += upper ? 'E' : 'e';
    text += exponent < 0 ? '-' : '+';
    // The exponent is filled up to three digits, as in e+003, where the C standard asks for at
    // least two.
    std::string exp = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exp.size() < 3)
        exp.insert(0, 3 - exp.size(), '0');
    return text + exp;
}

std::string GeneralText(const Exact& value, int precision, bool alt, bool upper)
{
    const int p = precision < 0 ? 6 : (precision == 0 ? 1 : precision);
    int exponent = 0;
    // The exponent must be the one after rounding: 999999.5 with six digits rounds up to 1e+006,
    // so its exponent is 6 and not 5, and exponent form is kept.
    std::string text = ExponentText(value, p - 1, alt, upper, &exponent);
    // This precision keeps p significant digits: 100.5 with p = 6 has exponent 2 and is written as
    // 100.500 before trimming. It cannot be negative, since exponent < p.
    if (exponent >= -4 && exponent < p)
        text = FixedText(value, p - 1 - exponent, alt);
    if (!alt) {
        // Zeros are trimmed only behind a dot, so 100 keeps its own; the dot goes too when nothing
        // is left after it. The exponent part stays: 1.50000e+010 becomes 1.5e+010.
        const std::size_t dot = text.find('.');
        if (dot != std::string::npos) {
            const std::size_t expPos = text.find_first_of("eE");
            const std::size_t fracEnd = expPos == std::string::npos ? text.size() : expPos;
            std::size_t keep = fracEnd;
            while (keep > dot + 1 && text[keep - 1] == '0')
                --keep;
            if (keep == dot + 1)
                keep = dot;
            text.erase(keep, fracEnd - keep);
        }
    }
    return text;
}

void FormatFloating(std::u16string& out, const Conversion& conversion, double v)
{
    const bool upper = conversion.letter == u'F' || conversion.letter == u'E' || conversion.letter == u'G' ||
                       conversion.letter == u'A';
    // signbit rather than v < 0, so that negative zero keeps its minus; a NaN prints without one.
    const bool negative = std::signbit(v) && !std::isnan(v);
    const std::string sign = negative ? "-" : conversion.plus ? "+" : conversion.space ? " " : "";
    if (!std::isfinite(v)) {
        const std::string text = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        // Infinity and NaN are padded with spaces even under the zero flag.
        AppendPadded(out, conversion, Ascii(sign), Ascii(text), false);
        return;
    }
    // The sign travels in the prefix, which lets zero padding follow it and gives ExactDecimal the
    // non-negative value it expects.
    const double magnitude = std::fabs(v);
    std::string text;
    std::string prefix = sign;
    switch (conversion.letter) {
    case u'e':
    case u'E':
        text = ExponentText(ExactDecimal(magnitude), conversion.precision < 0 ? 6 : conversion.precision,
                            conversion.alt, upper);
        break;
    case u'g':
    case u'G':
        text = GeneralText(ExactDecimal(magnitude), conversion.precision, conversion.alt, upper);
        break;
    case u'a':
    case u'A': {
        char buf[64];
        const auto res =
            conversion.precision < 0
                ? std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::hex)
                : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::hex, conversion.precision);
        text.assign(buf, res.ptr);
        if (upper)
            for (char& c : text)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        // to_chars writes no 0x of its own: 1.0 yields 1p+0 and prints as 0x1p+0.
        prefix += upper ? "0X" : "0x";
        break;
    }
    default:
        text = FixedText(ExactDecimal(magnitude), conversion.precision < 0 ? 6 : conversion.precision, conversion.alt);
        break;
    }
    // Unlike for integers, a precision leaves the zero flag in force: %08.2f of -3.5 is -0003.50.
    AppendPadded(out, conversion, Ascii(prefix), Ascii(text), conversion.zero && !conversion.left);
}

// ---- text -------------------------------------------------------------------

void AppendText(std::u16string& out, const Conversion& conversion, std::u16string_view text)
{
    // For text the precision is a maximum, counted in UTF-16 code units; -1 leaves the text whole.
    if (conversion.precision >= 0 && std::size_t(conversion.precision) < text.size())
        text = text.substr(0, std::size_t(conversion.precision));
    AppendPadded(out, conversion, u"", text, false);
}

bool IsIntegerLetter(char16_t c) { return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o'; }

bool IsFloatingLetter(char16_t c)
{
    return c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G' || c == u'a' || c == u'A';
}

void FormatOne(std::u16string& out, Conversion conversion, const FormatArg& arg)
{
    using K = FormatArg::Kind;
    const char16_t letter = conversion.letter;
    const bool textConv = letter == u's' || letter == u'S';
    const bool charConv = letter == u'c' || letter == u'C';
    // A letter that does not suit the argument is replaced or ignored, so text under %d prints as
    // text and a number under %s as a number.
    switch (arg.kind()) {
    case K::Signed:
    case K::Unsigned:
        if (charConv) {
            // Character 0 becomes empty text, so nothing but the padding is written.
            const char16_t c = char16_t(arg.asUnsigned());
            AppendText(out, Conversion{conversion.left, false, false, false, false, conversion.width, -1, 0, u'c'},
                       c ? std::u16string_view(&c, 1) : std::u16string_view());
            return;
        }
        if (!IsIntegerLetter(letter)) {
            conversion.letter = arg.kind() == K::Signed ? u'd' : u'u';
            // In "%hs" the h would otherwise cut an integer argument down to 16 bits.
            conversion.lengthBits = 0;
        }
        FormatInteger(out, conversion, arg);
        return;
    case K::Char: {
        // A character under an integer letter prints its code, so 'A' under %d is 65.
        if (IsIntegerLetter(letter)) {
            FormatInteger(out, conversion, arg);
            return;
        }
        const char16_t c = char16_t(arg.asUnsigned());
        // Otherwise a precision of 0 would cut the character away.
        conversion.precision = -1;
        AppendText(out, conversion, c ? std::u16string_view(&c, 1) : std::u16string_view());
        return;
    }
    case K::Floating:
        // 2.5 under %d thus prints as 2.500000.
        if (!IsFloatingLetter(letter))
            conversion.letter = u'f';
        FormatFloating(out, conversion, arg.asDouble());
        return;
    case K::Text:
        // Under %c just the first code unit is printed; under other letters the whole text, with
        // the precision dropped.
        if (!textConv)
            conversion.precision = charConv ? 1 : -1;
        AppendText(out, conversion, arg.text());
        return;
    case K::Utf8: {
        if (!textConv)
            conversion.precision = charConv ? 1 : -1;
        // Decoded before the cut, so the precision counts UTF-16 units and not bytes.
        AppendText(out, conversion, MultiByteToWide(arg.utf8(), CP_UTF8));
        return;
    }
    }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CString FormatV(const CString& fmt, std::span<const FormatArg> args)
{
    const std::u16string& f = fmt.str();
    std::u16string out;
    out.reserve(f.size() + 16);
    std::size_t next = 0;
    // Serves '*' for width and precision, which take arguments from the same sequence as the
    // values and ahead of them. With none left, value stays as it was.
    const auto takeInt = [&](int& value) {
        if (next >= args.size())
            return false;
        const FormatArg& a = args[next++];
        value = a.kind() == FormatArg::Kind::Floating ? int(a.asDouble()) : int(a.asSigned());
        return true;
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != u'%') {
            out += f[i];
            continue;
        }
        // Remembers the '%' so that a conversion that cannot be carried out is copied as written.
        const std::size_t start = i++;
        Conversion conversion;
        bool missing = false;
        // Flags may come in any order and repeat. A leading 0 is consumed here, so in "%08d" the
        // width is 8.
        for (; i < f.size(); ++i) {
            const char16_t c = f[i];
            if (c == u'-')
                conversion.left = true;
            else if (c == u'+')
                conversion.plus = true;
            else if (c == u' ')
                conversion.space = true;
            else if (c == u'0')
                conversion.zero = true;
            else if (c == u'#')
                conversion.alt = true;
            else
                break;
        }
        if (i < f.size() && f[i] == u'*') {
            ++i;
            if (!takeInt(conversion.width))
                missing = true;
            // As in C, a negative '*' width means left alignment in its absolute value.
            if (conversion.width < 0) {
                conversion.left = true;
                conversion.width = -conversion.width;
            }
        } else {
            // The cap of 1 << 20 keeps a long run of digits from overflowing int.
            for (; i < f.size() && IsDigit(f[i]); ++i)
                conversion.width = std::min(conversion.width * 10 + (f[i] - u'0'), 1 << 20);
        }
        if (i < f.size() && f[i] == u'.') {
            ++i;
            // A dot without digits means precision 0, so %.f of 2.5 prints 3.
            conversion.precision = 0;
            if (i < f.size() && f[i] == u'*') {
                ++i;
                if (!takeInt(conversion.precision))
                    missing = true;
                // A negative '*' precision counts as not given.
                if (conversion.precision < 0)
                    conversion.precision = -1;
            } else {
                for (; i < f.size() && IsDigit(f[i]); ++i)
                    conversion.precision = std::min(conversion.precision * 10 + (f[i] - u'0'), 1 << 20);
            }
        }
        const std::u16string_view rest(f.data() + i, f.size() - i);
        // Longer prefixes are tested before the shorter ones they begin with. Those other than h
        // and hh are merely skipped, since each argument knows its own size.
        if (rest.starts_with(u"hh")) {
            conversion.lengthBits = 8;
            i += 2;
        } else if (rest.starts_with(u"h")) {
            conversion.lengthBits = 16;
            i += 1;
        } else if (rest.starts_with(u"I64") || rest.starts_with(u"I32"))
            i += 3;
        else if (rest.starts_with(u"ll"))
            i += 2;
        else if (!rest.empty() && (rest[0] == u'l' || rest[0] == u'L' || rest[0] == u'I' || rest[0] == u'j' ||
                                   rest[0] == u'z' || rest[0] == u't' || rest[0] == u'w'))
            i += 1;
        // The format ended inside a conversion: the final % of "50%" is printed as it stands.
        if (i >= f.size()) {
            out.append(f, start, std::u16string::npos);
            break;
        }
        conversion.letter = f[i];
        if (conversion.letter == u'%') {
            out += u'%';
            continue;
        }
        const bool known = IsIntegerLetter(conversion.letter) || IsFloatingLetter(conversion.letter) ||
                           conversion.letter == u'c' || conversion.letter == u'C' || conversion.letter == u's' ||
                           conversion.letter == u'S';
        // Copied literally, and no value is taken for it: "%d %d" with the single argument 7 gives
        // "7 %d".
        if (!known || missing || next >= args.size()) {
            out.append(f, start, i + 1 - start);
            continue;
        }
        // Arguments still unused when the format ends are ignored.
        FormatOne(out, conversion, args[next++]);
    }
    return CString(std::move(out));
}
