#include "DialogDataExchange.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>

#include "ControlIds.h"
#include "QtText.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kFloatDigits = 6;    // FLT_DIG
constexpr int kDoubleDigits = 15;  // DBL_DIG

std::string TrimmedUtf8(const CString& text)
{
    CString t = text;
    t.Trim();
    return t.ToUtf8();
}

// A decimal number the parser found out of range is too small rather than
// too big: its magnitude (mantissa times the power of ten) is below 1.
bool TooSmall(const std::string& number)
{
    const std::size_t e = number.find_first_of("eE");
    const char* end = number.data() + (e == std::string::npos ? number.size() : e);
    double mantissa = 0;
    if (std::from_chars(number.data(), end, mantissa).ec != std::errc()) {
        // Hundreds of digits: too small when none of them comes before the point.
        const std::string digits(number.data(), end);
        return digits.find_first_of("123456789") >= std::min(digits.find('.'), digits.size());
    }
    long exponent = 0;
    if (e != std::string::npos) {
        const char* first = number.data() + e + 1;
        if (*first == '+')
            ++first;
        if (std::from_chars(first, number.data() + number.size(), exponent).ec != std::errc())
            return number[e + 1] == '-';
    }
    return std::log10(std::fabs(mantissa)) + double(exponent) < 0;
}

// Integers and reals alike: surrounding blanks, one sign ('+' or '-'), and
// nothing else after the number.
template <class T>
bool ParseNumber(const CString& text, T& value)
{
    std::string s = TrimmedUtf8(text);
    // The parser takes a '-' but no '+': a '+' is dropped, and must not be
    // followed by a second sign.
    if (!s.empty() && s[0] == '+') {
        s.erase(0, 1);
        if (!s.empty() && (s[0] == '-' || s[0] == '+'))
            return false;
    }
    if (s.empty())
        return false;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ptr != s.data() + s.size())
        return false;
    if constexpr (std::is_floating_point_v<T>) {
        // A number too small for the type is 0.
        if (r.ec == std::errc::result_out_of_range && TooSmall(s)) {
            value = 0;
            return true;
        }
    }
    if (r.ec != std::errc())
        return false;
    value = v;
    return true;
}

// The messages are the program's own: in the interface's language.
CString InLanguage(const char16_t* english, const char16_t* chinese) { return g_english ? english : chinese; }

void Refuse(CDataExchange* pDX, const CString& message)
{
    AfxMessageBox(message, MB_ICONWARNING);
    pDX->Fail();
}

// The control of the id as a Control, or null when the pass has already failed
// or the window has no such control.
template <class Control = QWidget>
Control* PrepareControl(CDataExchange* pDX, UINT id)
{
    if (pDX->Failed())
        return nullptr;
    return qobject_cast<Control*>(pDX->PrepareCtrl(id));
}

// The range checks run on save only, and only while the pass has not failed.
template <class T, class Message>
void CheckRange(CDataExchange* pDX, T value, T minValue, T maxValue, Message message)
{
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && (value < minValue || value > maxValue))
        Refuse(pDX, message());
}

CString RealRangeMessage(double minValue, double maxValue, int digits)
{
    return FormatText(InLanguage(u"Please enter a number between %s and %s.", u"请输入%s到%s之间的数字。"),
                      FormatControlNumber(minValue, digits), FormatControlNumber(maxValue, digits));
}

CString NotANumber() { return InLanguage(u"Please enter a number.", u"请输入数字。"); }

template <class T>
void ExchangeInteger(CDataExchange* pDX, UINT id, T& value, const CString& message)
{
    QWidget* control = PrepareControl(pDX, id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (!ParseNumber(GetControlText(control), value))
            Refuse(pDX, message);
    } else {
        SetControlText(control, FormatText(std::is_signed_v<T> ? u"%d" : u"%u", value));
    }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, UINT id, T& value, int digits)
{
    QWidget* control = PrepareControl(pDX, id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate) {
        // "inf", "nan" and numbers beyond the member's type are no numbers to
        // a field: they would reach files and the instrument as such.
        double v = 0;
        if (ParseNumber(GetControlText(control), v) && std::isfinite(v) &&
            std::fabs(v) <= double(std::numeric_limits<T>::max()))
            value = T(v);
        else
            Refuse(pDX, NotANumber());
    } else {
        SetControlText(control, FormatControlNumber(value, digits));
    }
}

}  // namespace

CString FormatControlNumber(double value, int significantDigits)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
    return CString(std::string_view(buf, std::size_t(r.ptr - buf)));
}

void DDX_Text(CDataExchange* pDX, UINT id, int& value)
{
    ExchangeInteger(pDX, id, value, InLanguage(u"Please enter an integer.", u"请输入整数。"));
}

void DDX_Text(CDataExchange* pDX, UINT id, UINT& value)
{
    ExchangeInteger(pDX, id, value, InLanguage(u"Please enter a positive integer.", u"请输入正整数。"));
}

void DDX_Text(CDataExchange* pDX, UINT id, float& value) { ExchangeReal(pDX, id, value, kFloatDigits); }

void DDX_Text(CDataExchange* pDX, UINT id, double& value) { ExchangeReal(pDX, id, value, kDoubleDigits); }

void DDX_Text(CDataExchange* pDX, UINT id, CString& value)
{
    QWidget* control = PrepareControl(pDX, id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = GetControlText(control);
    else
        SetControlText(control, value);
}

void DDX_TextInRange(CDataExchange* pDX, UINT id, float& value, double low, double high)
{
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, id, value);
        return;
    }
    // The field takes back what it shows: its own text of the value keeps the
    // value, which six digits may show beyond the range (4294966 shows as
    // 4.29497e+06), as long as the value lies within the range as a float
    // holds it.
    const auto narrowed = [](double bound) {
        return static_cast<float>(
            std::clamp(bound, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
    };
    if (QWidget* control = PrepareControl(pDX, id);
        control && GetControlText(control) == FormatControlNumber(value, kFloatDigits) && value >= narrowed(low) &&
        value <= narrowed(high))
        return;
    double typed = value;
    DDX_Text(pDX, id, typed);
    if (pDX->Failed())
        return;
    if (typed >= low && typed <= high)
        value = static_cast<float>(typed);
    else
        Refuse(pDX, RealRangeMessage(low, high, kDoubleDigits));
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value)
{
    auto* button = PrepareControl<QAbstractButton>(pDX, id);
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void DDX_Radio(CDataExchange* pDX, UINT id, int& value)
{
    if (pDX->Failed())
        return;
    pDX->PrepareCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (int i = 0;; ++i) {
        auto* radio = FindControlAs<QRadioButton>(pDX->m_pDlgWnd, id + UINT(i));
        if (!radio)
            break;
        if (pDX->m_bSaveAndValidate) {
            if (radio->isChecked() && value < 0)
                value = i;
        } else {
            // Exclusive groups refuse to uncheck their checked button directly.
            const bool exclusive = radio->autoExclusive();
            radio->setAutoExclusive(false);
            radio->setChecked(i == value);
            radio->setAutoExclusive(exclusive);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value)
{
    auto* combo = PrepareControl<QComboBox>(pDX, id);
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDX_CBString(CDataExchange* pDX, UINT id, CString& value)
{
    auto* combo = PrepareControl<QComboBox>(pDX, id);
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = FromQString(combo->currentText());
        return;
    }
    const QString text = ToQString(value);
    int found = -1;
    for (int i = 0; i < combo->count() && found < 0; ++i)
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            found = i;
    if (found >= 0)
        combo->setCurrentIndex(found);
    if (combo->isEditable())
        combo->setEditText(text);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, [&] {
        return FormatText(InLanguage(u"Please enter an integer between %d and %d.", u"请输入%d到%d之间的整数。"),
                          minValue, maxValue);
    });
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, [&] {
        return FormatText(
            InLanguage(u"Please enter a positive integer between %u and %u.", u"请输入%u到%u之间的正整数。"), minValue,
            maxValue);
    });
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, [&] { return RealRangeMessage(minValue, maxValue, kFloatDigits); });
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minValue, double maxValue)
{
    CheckRange(pDX, value, minValue, maxValue, [&] { return RealRangeMessage(minValue, maxValue, kDoubleDigits); });
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && value.GetLength() > maxChars)
        Refuse(pDX, FormatText(InLanguage(u"Please enter no more than %d characters.", u"请输入不超过%d个字符。"),
                               maxChars));
}
