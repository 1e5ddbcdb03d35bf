#pragma once

#include <array>
#include <cstddef>

#include "tables/ParameterRow.h"

// One row of a printed parameter sheet: a label in the three languages and
// up to three values that share one cell ("x,y" passes x then y to its
// format). A row without a Traditional label prints the Simplified one.
struct PrintSheetRow {
    const char16_t* english = nullptr;
    const char16_t* simplified = nullptr;
    const char16_t* traditional = nullptr;
    const char16_t* format = nullptr;
    std::array<RowValueReader, 3> values{};
    RowCondition presentWhen = nullptr;  // null: always present

    // The label of the language, or null for a language outside 0 to 2.
    const char16_t* Label(int language) const;
    bool IsPresent(const CSpectDataInfo& record) const { return presentWhen == nullptr || presentWhen(record); }
};

namespace SheetRows {

// A parameter-table row printed unchanged (same labels, format, value and
// condition).
constexpr PrintSheetRow FromTable(const ParameterRow& row)
{
    return {row.english, row.simplified, row.traditional, row.format, {row.value}, row.presentWhen};
}

// Rows From to From + Count - 1 of a run of table rows, printed unchanged.
template <std::size_t From, std::size_t Count, std::size_t N>
constexpr std::array<PrintSheetRow, Count> FromTable(const std::array<ParameterRow, N>& rows)
{
    static_assert(From + Count <= N);
    std::array<PrintSheetRow, Count> out{};
    for (std::size_t i = 0; i < Count; ++i)
        out[i] = FromTable(rows[From + i]);
    return out;
}

template <std::size_t N>
constexpr std::array<PrintSheetRow, N> FromTable(const std::array<ParameterRow, N>& rows)
{
    return FromTable<0, N>(rows);
}

// Concatenates runs of rows into one sheet, in argument order.
template <std::size_t... N>
constexpr std::array<PrintSheetRow, (N + ...)> Join(const std::array<PrintSheetRow, N>&... runs)
{
    std::array<PrintSheetRow, (N + ...)> sheet{};
    std::size_t next = 0;
    auto append = [&](const auto& run) {
        for (const PrintSheetRow& row : run)
            sheet[next++] = row;
    };
    (append(runs), ...);
    return sheet;
}

}  // namespace SheetRows
