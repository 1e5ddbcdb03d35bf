#pragma once

#include <span>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/PrintSheetRow.h"

// A kind's printed parameter sheet: an ordered list of rows whose labels and
// formatted values fill the report's parameter grid.
class PrintSheet {
public:
    constexpr PrintSheet(std::span<const PrintSheetRow> rows) : m_rows(rows) {}

    // Appends the label (in the language) and the value text of every present
    // row, so both lists grow by the same count. Returns 1, or 0 with nothing
    // appended for a language other than 0, 1 and 2.
    int Append(const CSpectDataInfo& record, int language, std::vector<CString>& printNames,
               std::vector<CString>& printValues) const;

private:
    std::span<const PrintSheetRow> m_rows;
};
