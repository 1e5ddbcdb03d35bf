/*
 * Walks a table's rows to produce labels, formats and value texts for one record. Build and
 * AppendCells both skip rows whose condition fails and both format through FormatRowValue, which
 * uses ConversionOf to check that a format suits the value. The formats that Build collects can be
 * handed to AppendCells later, matched by position among the present rows.
 */
#include "tables/ParameterTable.h"

#include <string_view>

#include "platform/Format.h"

namespace {

enum class Conversion { None, Text, Float, Other };

// The one conversion of a printf format; Other when it holds several, one
// that takes a width or precision argument, or one of another type.
Conversion ConversionOf(std::u16string_view format)
{
    // Flags, width, precision and length letters are skipped to reach the conversion letter: in
    // "%.2f" the scan passes '.' and '2' and stops at 'f'. A '*' is not in the set, so it ends up
    // as Other.
    constexpr std::u16string_view modifiers = u"-+ #0123456789.hlLIjzt";
    Conversion found = Conversion::None;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        std::size_t j = i + 1;
        // A doubled percent sign is literal text, so "%.1f%%" still counts as a single Float.
        if (j < format.size() && format[j] == u'%') {
            i = j;
            continue;
        }
        while (j < format.size() && modifiers.find(format[j]) != std::u16string_view::npos)
            ++j;
        // A format that ends before its conversion letter, or holds a second conversion, is
        // refused, as only one argument is passed.
        if (j == format.size() || found != Conversion::None)
            return Conversion::Other;
        switch (format[j]) {
        case u's':
        case u'S':
            found = Conversion::Text;
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            found = Conversion::Float;
            break;
        default:
            return Conversion::Other;
        }
        i = j;
    }
    return found;
}

// The row's value formatted with the given format when its conversion suits
// the value's type, else with the row's own format.
CString FormatRowValue(const ParameterRow& row, const CSpectDataInfo& record, const CString& format)
{
    const RowValue value = row.value(record);
    const Conversion wanted = value.text != nullptr ? Conversion::Text : Conversion::Float;
    // A wrong conversion would make the formatter read the argument as another type, so %s for a
    // number gives way to the row's own format.
    const CString fitting = ConversionOf(format.str()) == wanted ? format : CString(row.format);
    if (value.text != nullptr)
        return FormatText(fitting, *value.text);
    return FormatText(fitting, value.number);
}

const CSpectDataInfo& EmptyRecord()
{
    // Default-constructed on first use and then shared, so rows can be judged without a record.
    static const CSpectDataInfo empty;
    return empty;
}

}  // namespace

int ParameterTable::Build(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats,
                          int withValues, const CSpectDataInfo* record) const
{
    if (language < LanguageSimplifiedChinese || language > LanguageTraditionalChinese)
        return 0;
    const CSpectDataInfo& judged = record != nullptr ? *record : EmptyRecord();
    for (const ParameterRow& row : m_rows) {
        if (!row.IsPresent(judged))
            continue;
        CString name(row.Label(language));
        const CString format(row.format);
        if (withValues != 0 && record != nullptr)
            name += CString(u": ") + FormatRowValue(row, *record, format);
        rowNames.push_back(name);
        rowFormats.push_back(format);
    }
    return 1;
}

void ParameterTable::AppendCells(const CSpectDataInfo& record, const std::vector<CString>& rowFormats,
                                 std::vector<CString>& cells) const
{
    std::size_t next = 0;
    for (const ParameterRow& row : m_rows) {
        if (!row.IsPresent(record))
            continue;
        // Only present rows use up a format, so next counts present rows and not table positions.
        if (next == rowFormats.size())
            break;
        cells.push_back(FormatRowValue(row, record, rowFormats[next++]));
    }
}
