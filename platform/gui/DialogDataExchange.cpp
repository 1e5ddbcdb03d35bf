#include "DialogDataExchange.h"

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

// Integers and reals alike: surrounding blanks and one leading '+' allowed, and
// nothing else after the number.
template <class T>
bool ParseNumber(const CString& text, T& value)
{
    std::string s = TrimmedUtf8(text);
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    if (s.empty())
        return false;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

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
    return u"Please enter a number between " + FormatControlNumber(minValue, digits) + u" and " +
           FormatControlNumber(maxValue, digits) + u".";
}

template <class T>
void ExchangeInteger(CDataExchange* pDX, UINT id, T& value, const char16_t* message)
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
            Refuse(pDX, u"Please enter a number.");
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

void DDX_Text(CDataExchange* pDX, UINT id, int& value) { ExchangeInteger(pDX, id, value, u"Please enter an integer."); }

void DDX_Text(CDataExchange* pDX, UINT id, UINT& value)
{
    ExchangeInteger(pDX, id, value, u"Please enter a positive integer.");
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
    CheckRange(pDX, value, minValue, maxValue,
               [&] { return FormatText(u"Please enter an integer between %d and %d.", minValue, maxValue); });
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minValue, UINT maxValue)
{
    CheckRange(pDX, value, minValue, maxValue,
               [&] { return FormatText(u"Please enter a positive integer between %u and %u.", minValue, maxValue); });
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
        Refuse(pDX, FormatText(u"Please enter no more than %d characters.", maxChars));
}
