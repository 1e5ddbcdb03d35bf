/*
 * Moves the program's options between an object and two stores, a text profile section and a
 * binary archive. For the profile, one table ties each key to a field, and the field's type
 * selects the conversion, through Loader when reading and Saver when writing. Numbers are
 * range-checked as they are read, and a set point also leaves its stored hundredths in the object
 * for a later save to use. The archive has a shorter field sequence of its own and borrows only
 * the table's ranges and defaults, after loading.
 */
#include "records/SysSettingInfo.h"

#include "platform/Archive.h"
#include "platform/ModulePath.h"
#include "platform/Profile.h"
#include "records/ProfileText.h"
#include "records/RecordGlobals.h"

#include <cmath>
#include <limits>
#include <variant>

namespace {

const CString kSection = u"SETTING";

// What a missing text key reads as.
enum class TextDefault {
    Empty,
    Keep,      // the field's value before reading
    LogoFile,  // "logo.bmp" in the program folder
};

// A set point stored as whole hundredths, and the hundredths last read.
struct Hundredths {
    float CSysSettingInfo::*member;
    CSysSettingInfo::StoredHundredths CSysSettingInfo::*read;
};

// The accepted values of an int key; a value read outside takes the default.
struct IntRange {
    // The full span of int by default, so a key that names no range accepts whatever it reads.
    int low = std::numeric_limits<int>::min();
    int high = std::numeric_limits<int>::max();
};

constexpr IntRange kTimingPart{0, CSysSettingInfo::kMaxTimingPart};

// The alternative held in field decides which operator() of Loader and Saver runs, so a new field
// type needs an overload in both. Text fields ignore intDefault and range; numeric fields ignore
// textDefault.
struct SettingKey {
    const char16_t* key;
    std::variant<int CSysSettingInfo::*, BYTE CSysSettingInfo::*, Hundredths, CString CSysSettingInfo::*> field;
    int intDefault = 0;
    TextDefault textDefault = TextDefault::Empty;
    IntRange range = {};
};

using S = CSysSettingInfo;

// Section SETTING in its key order; reading and writing both walk it.
// The report's company, web-site, telephone and fax lines default to empty.
const SettingKey kKeys[] = {
    {u"ADDMINUTE", &S::m_addMinute, 0, TextDefault::Empty, kTimingPart},
    {u"ADDSECOND", &S::m_addSecond, 3, TextDefault::Empty, kTimingPart},
    {u"TESTHOUR", &S::m_testHour, 1, TextDefault::Empty, kTimingPart},
    {u"TESTMINUTE", &S::m_testMinute, 0, TextDefault::Empty, kTimingPart},
    {u"PRINTHEADFOOT", &S::m_printHeadFoot, 1},
    {u"MULTIPAGEPRINT", &S::m_multiPagePrint, 1},
    {u"SHOWPPFRQE", &S::m_showPpfRqe, 0},
    {u"PRINTCOLOR", &S::m_printColor, 0},
    {u"MULTISPECT", &S::m_multiSpect, 0},
    {u"SHORUMOL", &S::m_shorUmol, 0},
    {u"PRINTTM30", &S::m_printTm30, 0},
    {u"OUTPUTPIC", &S::m_outputPic, 0},
    {u"SHOWPLM", &S::m_showPlm, 0},
    {u"SHOWRVALUE", &S::m_showRValue, 0},
    {u"COMPANY", &S::m_company},
    {u"WEBSITE", &S::m_website},
    {u"TEL", &S::m_tel},
    {u"FAX", &S::m_fax},
    {u"LOGOFILE", &S::m_logoFile, 0, TextDefault::LogoFile},
    {u"FOOTER", &S::m_footer},
    {u"TITLE", &S::m_title},
    {u"ENABLEELE", &S::m_enableEle, 0},
    {u"ELEAUTO", &S::m_eleAuto, 0},
    {u"ELETYPE", &S::m_eleType, 0, TextDefault::Keep},
    {u"ELECOMPORT", &S::m_eleComPort, 0, TextDefault::Keep},
    {u"COMPORT", &S::m_comPort, 0, TextDefault::Keep},
    {u"COMMID", &S::m_commId, 140},
    {u"ISWIFI", &S::m_isWifi, 0},
    {u"ISBARCODE", &S::m_isBarcode, 0},
    {u"LOCKREF", &S::m_lockRef, 0},
    {u"VFSET", Hundredths{&S::m_vfSet, &S::m_vfSetRead}, 0},
    {u"IFSET", Hundredths{&S::m_ifSet, &S::m_ifSetRead}, 0},
};

CString FormatInt(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

// Rounded to the nearest hundredth, so that a value read back is written back
// unchanged (0.53 is held as 0.52999997 and must not become 52).
int ToHundredths(float value)
{
    // Widened to double before scaling, so 0.52999997 gives about 52.999997 and rounds to 53.
    const double scaled = std::round(static_cast<double>(value) * 100.0);
    // NaN and values beyond int are dealt with before the cast, whose result would be undefined
    // for them.
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (scaled <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(scaled);
}

// The float nearest to the hundredths.
float SetPoint(int hundredths) { return static_cast<float>(static_cast<double>(hundredths) / 100.0); }

// Int fields outside their key's range (read from an archive) take the default.
void KeepIntsInRange(CSysSettingInfo& s)
{
    for (const SettingKey& k : kKeys) {
        if (const auto* member = std::get_if<int CSysSettingInfo::*>(&k.field)) {
            // One star follows the pointer that get_if returns into the variant; the member access
            // uses the pointer to member found there.
            int& value = s.**member;
            if (value < k.range.low || value > k.range.high)
                value = k.intDefault;
        }
    }
}

struct Loader {
    CSysSettingInfo& s;
    const SettingKey& k;
    const CString& path;

    int ReadInt() const
    {
        const int value = GetPrivateProfileIntW(kSection, k.key, k.intDefault, path);
        // ADDSECOND=100000 lies above 99999 and reads as 3, just as a missing key does.
        return value < k.range.low || value > k.range.high ? k.intDefault : value;
    }

    void operator()(int CSysSettingInfo::*m) const { s.*m = ReadInt(); }
    // Only the low byte is kept, so 300 is stored as 44.
    void operator()(BYTE CSysSettingInfo::*m) const { s.*m = static_cast<BYTE>(ReadInt() & 0xFF); }
    void operator()(Hundredths h) const
    {
        (s.*h.read).value = ReadInt();
        s.*h.member = SetPoint((s.*h.read).value);
    }
    void operator()(CString CSysSettingInfo::*m) const
    {
        CString def;
        if (k.textDefault == TextDefault::Keep) {
            // A missing key leaves the field alone: the initial value on a new object, the earlier
            // value on a repeated load.
            def = s.*m;
        } else if (k.textDefault == TextDefault::LogoFile) {
            // No separator is inserted, so the folder text has to end with its own.
            def.Format(u"%slogo.bmp", GetProgramFolder());
        }
        s.*m = ReadProfileText(kSection, k.key, def, path);
    }
};

struct Saver {
    const CSysSettingInfo& s;
    const SettingKey& k;
    const CString& path;

    void operator()(int CSysSettingInfo::*m) const { Write(FormatInt(s.*m)); }
    // The byte is promoted to int, so it is written as a decimal number and not as a character.
    void operator()(BYTE CSysSettingInfo::*m) const { Write(FormatInt(s.*m)); }
    void operator()(Hundredths h) const
    {
        const int read = (s.*h.read).value;
        // The field is compared with the float its stored hundredths produce; only a changed set
        // point is converted afresh. For example, 16777218 is held as 167772.1875, which would
        // round to 16777219, yet it is written back as 16777218.
        Write(FormatInt(s.*h.member == SetPoint(read) ? read : ToHundredths(s.*h.member)));
    }
    void operator()(CString CSysSettingInfo::*m) const { Write(s.*m); }

    void Write(const CString& value) const { WriteProfileText(kSection, k.key, value, path); }
};

}  // namespace

void CSysSettingInfo::LoadSettingsProfile(const CString& path)
{
    for (const SettingKey& k : kKeys) {
        std::visit(Loader{*this, k, path}, k.field);
    }
    g_barcodeMode = m_isBarcode;
}

void CSysSettingInfo::SaveSettingsProfile(const CString& path) const
{
    for (const SettingKey& k : kKeys) {
        std::visit(Saver{*this, k, path}, k.field);
    }
}

// The archive holds bare values without keys, so the order here is the format, and both branches
// must list the same fields in the same order. Fields left out, such as the set points and the
// instrument's port, keep their values on loading.
void CSysSettingInfo::Serialize(CArchive& ar)
{
    int* const leadingInts[] = {&m_addMinute,     &m_addSecond,      &m_testHour,   &m_testMinute,
                                &m_printHeadFoot, &m_multiPagePrint, &m_printColor, &m_shorUmol,
                                &m_printTm30,     &m_outputPic,      &m_showPlm,    &m_showRValue};
    CString* const reportTexts[] = {&m_title, &m_footer, &m_company, &m_website, &m_tel, &m_fax};
    if (ar.IsStoring()) {
        for (int* v : leadingInts) {
            ar << *v;
        }
        for (CString* t : reportTexts) {
            ar << *t;
        }
        ar << m_enableEle << m_eleAuto << m_eleType << m_eleComPort << m_showPpfRqe;
    } else {
        for (int* v : leadingInts) {
            ar >> *v;
        }
        for (CString* t : reportTexts) {
            ar >> *t;
        }
        ar >> m_enableEle >> m_eleAuto >> m_eleType >> m_eleComPort >> m_showPpfRqe;
        // Archived ints have not passed through ReadInt, so the timing parts get their bounds
        // here: an m_testHour of -1 becomes 1.
        KeepIntsInRange(*this);
    }
}
