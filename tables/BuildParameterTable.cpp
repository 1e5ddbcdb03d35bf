/*
 * Fills six parallel lists for one record: the rows of its kind, which the kind's own table
 * builds, and the titles and common rows, which the static arrays here describe. Each common row
 * pairs a label in three languages with a function that makes its value text, so one loop serves
 * all three groups. The lists are emptied before anything can fail, and a type code without a
 * table still gets its titles and common rows.
 */
#include "tables/BuildParameterTable.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Format.h"
#include "tables/KindTables.h"
#include "tables/ParameterRow.h"

namespace {

struct CommonRow {
    const char16_t* simplified;
    const char16_t* english;
    const char16_t* traditional;
    CString (*value)(const CSpectDataInfo&);  // the text behind the label, ": " included

    // A language that is neither of the first two falls through to traditional Chinese;
    // BuildParameterTable has refused values out of range before this runs.
    const char16_t* Label(int language) const
    {
        return language == LanguageSimplifiedChinese ? simplified : language == LanguageEnglish ? english : traditional;
    }
};

// The model as the instrument sent it: ANSI text up to its terminating zero.
CString RawModelText(const CSpectDataInfo& record)
{
    const auto* bytes = reinterpret_cast<const char*>(std::data(record.ModelBytes));
    const std::size_t size = std::size(record.ModelBytes);
    // The search is bounded by the array, so a name that fills it without a terminating zero is
    // taken whole and nothing past it is read.
    return CString::FromAnsi(std::string_view(bytes, std::find(bytes, bytes + size, '\0') - bytes));
}

// Models of the multi-geometry, flux and multi-function kinds carry a
// sub-type byte in their name, so their type shows as the instrument sent it.
CString TypeText(const CSpectDataInfo& record)
{
    // Type codes whose name is taken from ModelBytes; the others use SysType, except 30, which has
    // a fixed text.
    constexpr std::array rawModelTypes{10, 11, 23, 110, 111, 210, 211, 223, 310, 311};
    if (std::find(rawModelTypes.begin(), rawModelTypes.end(), record.TypeCode) != rawModelTypes.end()) {
        // Compared without regard to case and before the raw bytes are used, so this model shows
        // the fixed name whatever its bytes hold.
        if (record.SysType.CompareNoCase(u"VENK470MU") == 0)
            return u": VENK470MUV";
        return CString(u": ") + RawModelText(record);
    }
    if (record.TypeCode == 30)
        return u": VENK-470IRS";
    return CString(u": ") + record.SysType;
}

// Each entry is indexed by the language number, so its order must stay simplified Chinese,
// English, traditional Chinese.
constexpr std::array<const char16_t*, 3> SectionTitles[] = {
    {u"测试参数", u"Test Parameter", u"測試參數"},
    {u"仪器状态", u"Instrument Status", u"儀器狀態"},
    {u"产品标识", u"Product Mark", u"產品標識"},
    {u"电参数", u"Electrical Parameter", u"電參數"},
};

// The array's order is the order of the rows in the output list.
const CommonRow StatusRows[] = {
    {u"仪器型号", u"Type", u"儀器型號", TypeText},
    {u"仪器编号", u"SN", u"儀器編號", [](const CSpectDataInfo& r) { return FormatText(u": %d", r.SN); }},
    {u"起始波长(nm)", u"Start Wave(nm)", u"起始波長(nm)",
     [](const CSpectDataInfo& r) { return FormatText(u": %d", r.WaveStart); }},
    {u"终止波长(nm)", u"End Wave(nm)", u"終止波長(nm)",
     [](const CSpectDataInfo& r) { return FormatText(u": %d", r.WaveEnd); }},
};

const CommonRow MarkRows[] = {
    {u"产品型号", u"Product Model", u"產品型號",
     [](const CSpectDataInfo& r) { return CString(u": ") + r.Mark.m_model; }},
    {u"制造厂商", u"Manufacture", u"製造廠商",
     [](const CSpectDataInfo& r) { return CString(u": ") + r.Mark.m_manufacturer; }},
    {u"环境温度(℃)", u"Temperature(°Ｃ)", u"環境溫度(℃)",
     [](const CSpectDataInfo& r) { return CString(u": ") + r.Mark.m_temperature; }},
    {u"环境湿度(%)", u"Humidity(%)", u"環境濕度(%)",
     [](const CSpectDataInfo& r) { return CString(u": ") + r.Mark.m_humidity; }},
    {u"测试员", u"Tester", u"測試員", [](const CSpectDataInfo& r) { return CString(u": ") + r.Mark.m_operator; }},
};

// Voltage and current keep two decimals, power and power factor three: a power of 3.14159 gives
// "Power(W): 3.142".
const CommonRow ElectricalRows[] = {
    {u"电压(V)", u"Voltage(V)", u"電壓(V)", [](const CSpectDataInfo& r) { return FormatText(u": %.2f", r.Voltage); }},
    {u"电流(A)", u"Current(A)", u"電流(A)", [](const CSpectDataInfo& r) { return FormatText(u": %.2f", r.Current); }},
    {u"功率(W)", u"Power(W)", u"功率(W)", [](const CSpectDataInfo& r) { return FormatText(u": %.3f", r.Power); }},
    {u"功率因数", u"Pf", u"功率因數", [](const CSpectDataInfo& r) { return FormatText(u": %.3f", r.Pf); }},
};

template <std::size_t N>
void AppendCommonRows(const CommonRow (&rows)[N], int language, const CSpectDataInfo* record,
                      std::vector<CString>& list)
{
    // A null record leaves the label alone. With one whose SN is 12, the English row becomes "SN:
    // 12", since the value text brings its own separator.
    for (const CommonRow& row : rows) {
        CString text(row.Label(language));
        if (record != nullptr)
            text += row.value(*record);
        list.push_back(text);
    }
}

// Swapping with a temporary gives the storage back too, where clear() would keep the capacity.
void Release(std::vector<CString>& list) { std::vector<CString>().swap(list); }

}  // namespace

int BuildParameterTable(std::vector<CString>& rowFormats, std::vector<CString>& rowNames, InstrumentType typeCode,
                        int language, std::vector<CString>& sectionTitles, std::vector<CString>& statusRows,
                        std::vector<CString>& markRows, std::vector<CString>& electricalRows, int withValues,
                        const CSpectDataInfo* record)
{
    for (std::vector<CString>* list : {&rowFormats, &rowNames, &sectionTitles, &statusRows, &markRows, &electricalRows})
        Release(*list);
    // This also keeps title[language] below within its three entries.
    if (language < LanguageSimplifiedChinese || language > LanguageTraditionalChinese)
        return 0;

    // The record goes to the lookup even when no values are wanted, because its options can decide
    // which rows the table has.
    const ParameterTable* table = FindParameterTable(typeCode, record);
    const int result = table != nullptr ? table->Build(language, rowNames, rowFormats, withValues, record) : 0;

    for (const auto& title : SectionTitles)
        sectionTitles.emplace_back(title[language]);
    // One pointer carries both conditions: without values wanted, or without a record, the common
    // rows are labels only.
    const CSpectDataInfo* valuesOf = withValues != 0 ? record : nullptr;
    AppendCommonRows(StatusRows, language, valuesOf, statusRows);
    AppendCommonRows(MarkRows, language, valuesOf, markRows);
    AppendCommonRows(ElectricalRows, language, valuesOf, electricalRows);
    // This reports the kind's rows alone; 0 here does not mean that the other lists are empty.
    return result;
}
