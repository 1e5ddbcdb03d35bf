#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "platform/CString.h"
#include "records/SpectDataInfo.h"

// Label column of a parameter table; any other value selects no labels.
enum ParameterLanguage : int {
    LanguageSimplifiedChinese = 0,
    LanguageEnglish = 1,
    LanguageTraditionalChinese = 2,
};

// The value one row shows: a record text, inserted unchanged, or a record
// float, widened to double.
struct RowValue {
    const CString* text = nullptr;
    double number = 0.0;
};

using RowValueReader = RowValue (*)(const CSpectDataInfo&);
using RowCondition = bool (*)(const CSpectDataInfo&);

// One row of a kind's parameter table. The same row drives the label, the
// format, the name-and-value text and the data-list cell, so they cannot
// drift apart.
struct ParameterRow {
    const char16_t* english = nullptr;
    const char16_t* simplified = nullptr;
    const char16_t* traditional = nullptr;
    const char16_t* format = nullptr;
    RowValueReader value = nullptr;
    RowCondition presentWhen = nullptr;  // null: always present

    // The label of the language, or null for a language outside 0 to 2.
    const char16_t* Label(int language) const;
    bool IsPresent(const CSpectDataInfo& record) const { return presentWhen == nullptr || presentWhen(record); }
};

template <auto Field>
RowValue ReadField(const CSpectDataInfo& record)
{
    const auto& field = record.*Field;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, CString>)
        return RowValue{&field, 0.0};
    else
        return RowValue{nullptr, static_cast<double>(field)};
}

// Special colour rendering index Rk, k from 1 to 15.
template <int K>
RowValue ReadRi(const CSpectDataInfo& record)
{
    static_assert(K >= 1 && K <= 15);
    return RowValue{nullptr, static_cast<double>(record.Ri[K - 1])};
}

template <int Version>
bool FirmwareAtLeast(const CSpectDataInfo& record)
{
    return record.Ver >= Version;
}

// The label of a language among the three, or null for a language outside 0 to 2.
constexpr const char16_t* LabelOf(int language, const char16_t* english, const char16_t* simplified,
                                  const char16_t* traditional)
{
    switch (language) {
    case LanguageSimplifiedChinese:
        return simplified;
    case LanguageEnglish:
        return english;
    case LanguageTraditionalChinese:
        return traditional;
    default:
        return nullptr;
    }
}

// Count rows of a run of table or sheet rows, from the First.
template <std::size_t First, std::size_t Count, class Row, std::size_t N>
constexpr std::array<Row, Count> RowsOf(const std::array<Row, N>& run)
{
    static_assert(First + Count <= N);
    std::array<Row, Count> rows{};
    for (std::size_t i = 0; i < Count; ++i)
        rows[i] = run[First + i];
    return rows;
}

// The same rows under another condition.
template <class Row, std::size_t N>
constexpr std::array<Row, N> PresentWhen(std::array<Row, N> rows, RowCondition condition)
{
    for (Row& row : rows)
        row.presentWhen = condition;
    return rows;
}
