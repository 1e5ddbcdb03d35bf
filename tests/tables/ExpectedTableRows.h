#pragma once
// Checks a kind's table, built through the dispatcher, against rows written
// out by hand: label, format and the field each row shows on a tagged record.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "TaggedRecord.h"
#include "platform/Format.h"
#include "tables/BuildParameterTable.h"

struct ExpectedRow {
    const char16_t* label;
    const char16_t* format;
    std::string_view field;  // "Ri9" for R9, "TestTime"/"TestDate" for the texts
};

// The runs of rows one after the other.
inline std::vector<ExpectedRow> JoinRows(std::initializer_list<std::vector<ExpectedRow>> runs)
{
    std::vector<ExpectedRow> joined;
    for (const std::vector<ExpectedRow>& run : runs)
        joined.insert(joined.end(), run.begin(), run.end());
    return joined;
}

// A label or format expected at one position of one table.
struct ExpectedEntry {
    InstrumentType code;
    int firmware;
    int language;
    std::size_t index;
    const char16_t* label;
    const char16_t* format;
    int testType = 0;  // the record's measuring mode
};

struct BuiltTable {
    int result = -1;
    std::vector<CString> names, formats;
};

inline BuiltTable BuildTableOf(const CSpectDataInfo& record, int language, int withValues)
{
    std::vector<CString> titles, status, marks, electrical;
    BuiltTable table;
    table.result = BuildParameterTable(table.formats, table.names, record.TypeCode, language, titles, status, marks,
                                       electrical, withValues, &record);
    return table;
}

inline BuiltTable BuildTaggedTable(InstrumentType code, int firmware, int language, int withValues)
{
    return BuildTableOf(TaggedRecordOf(code, firmware), language, withValues);
}

inline CString ExpectedValueText(const ExpectedRow& row, const CSpectDataInfo& record)
{
    if (row.field == "TestTime")
        return record.TestTime;
    if (row.field == "TestDate")
        return record.TestDate;
    return FormatText(row.format, TaggedValue(record, row.field));
}

// The English table of the record, row for row.
inline void ExpectRowsShowFields(std::span<const ExpectedRow> expected, const CSpectDataInfo& record)
{
    const BuiltTable labels = BuildTableOf(record, 1, 0);
    const BuiltTable values = BuildTableOf(record, 1, 1);
    ASSERT_EQ(labels.result, 1);
    ASSERT_EQ(labels.names.size(), expected.size());
    ASSERT_EQ(labels.formats.size(), expected.size());
    ASSERT_EQ(values.names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const ExpectedRow& row = expected[i];
        EXPECT_EQ(labels.names[i], CString(row.label));
        EXPECT_EQ(labels.formats[i], CString(row.format));
        EXPECT_EQ(values.names[i], CString(row.label) + CString(u": ") + ExpectedValueText(row, record));
    }
}

// The English table of the code at the firmware, row for row.
inline void ExpectRowsShowFields(std::span<const ExpectedRow> expected, InstrumentType code, int firmware)
{
    ExpectRowsShowFields(expected, TaggedRecordOf(code, firmware));
}

inline void ExpectEntries(std::span<const ExpectedEntry> entries)
{
    for (const ExpectedEntry& e : entries) {
        SCOPED_TRACE(testing::Message() << "code " << e.code << " firmware " << e.firmware << " mode " << e.testType
                                        << " language " << e.language << " row " << e.index);
        const BuiltTable table = BuildTableOf(TaggedRecordOf(e.code, e.firmware, e.testType), e.language, 0);
        ASSERT_GT(table.names.size(), e.index);
        EXPECT_EQ(table.names[e.index], CString(e.label));
        EXPECT_EQ(table.formats[e.index], CString(e.format));
    }
}
