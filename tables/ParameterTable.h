#pragma once

#include <span>
#include <vector>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"
#include "tables/ParameterRow.h"

// A kind's parameter table: a fixed, ordered list of rows, walked once for
// the names, formats and name-and-value texts and again for the row cells.
class ParameterTable {
public:
    constexpr ParameterTable(std::span<const ParameterRow> rows) : m_rows(rows) {}

    // Appends the label (in the language) and the format of every present row,
    // and with withValues nonzero ": " and the row's value behind each label.
    // Returns 1, or 0 with nothing appended when the language is not 0, 1 or 2.
    // Without a record the conditions are judged on an empty record and no
    // values are appended.
    int Build(int language, std::vector<CString>& rowNames, std::vector<CString>& rowFormats, int withValues,
              const CSpectDataInfo* record) const;

    // Appends one cell per present row, the row's value formatted with the
    // next entry of rowFormats. The list may come from another record: a value
    // is never formatted by a conversion of another type, and when the list
    // runs out no further cells are appended.
    void AppendCells(const CSpectDataInfo& record, const std::vector<CString>& rowFormats,
                     std::vector<CString>& cells) const;

private:
    std::span<const ParameterRow> m_rows;
};
