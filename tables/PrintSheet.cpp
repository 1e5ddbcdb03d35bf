/*
 * Turns a sheet's rows into label and value texts for one record, skipping rows whose condition
 * fails.
 */
#include "tables/PrintSheet.h"

#include "platform/Format.h"

namespace {

// The number of a row value: sheets print record floats only.
double NumberOf(RowValueReader read, const CSpectDataInfo& record)
{
    // An empty reader slot counts as 0.0.
    return read != nullptr ? read(record).number : 0.0;
}

CString FormatRow(const PrintSheetRow& row, const CSpectDataInfo& record)
{
    const CString format(row.format);
    const auto& v = row.values;
    // The last filled slot decides how many numbers reach the format, so readers fill the slots
    // from the front and the format needs as many conversions: "%.4f,%.4f" goes with two readers.
    if (v[2] != nullptr)
        return FormatText(format, NumberOf(v[0], record), NumberOf(v[1], record), NumberOf(v[2], record));
    if (v[1] != nullptr)
        return FormatText(format, NumberOf(v[0], record), NumberOf(v[1], record));
    return FormatText(format, NumberOf(v[0], record));
}

}  // namespace

const char16_t* PrintSheetRow::Label(int language) const
{
    return LabelOf(language, english, simplified, traditional != nullptr ? traditional : simplified);
}

int PrintSheet::Append(const CSpectDataInfo& record, int language, std::vector<CString>& printNames,
                       std::vector<CString>& printValues) const
{
    // Checked before the loop, so a rejected language leaves both lists untouched.
    if (language < LanguageSimplifiedChinese || language > LanguageTraditionalChinese)
        return 0;
    for (const PrintSheetRow& row : m_rows) {
        if (!row.IsPresent(record))
            continue;
        printNames.emplace_back(row.Label(language));
        printValues.push_back(FormatRow(row, record));
    }
    return 1;
}
