#pragma once
// Checks a kind's row cells against the record fields written out by hand,
// in the runs of cells the kinds share, on a tagged record.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "TaggedRecord.h"
#include "platform/Format.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

// Record fields of value cells, in order; "Ri9" for R9, "TestTime" and
// "TestDate" for the two texts.
using CellFields = std::vector<std::string_view>;

inline const CellFields NoCells{};

inline CellFields JoinCells(std::initializer_list<CellFields> runs)
{
    CellFields joined;
    for (const CellFields& run : runs)
        joined.insert(joined.end(), run.begin(), run.end());
    return joined;
}

namespace CellRuns {

inline const CellFields Colour{"CCT", "Duv", "x", "y", "u", "v", "u2", "v2", "Sdcm"};
inline const CellFields Rendering{"Ra",  "Ri1", "Ri2",  "Ri3",  "Ri4",  "Ri5",  "Ri6",  "Ri7",
                                  "Ri8", "Ri9", "Ri10", "Ri11", "Ri12", "Ri13", "Ri14", "Ri15"};
inline const CellFields Wavelength{"DominantWave", "Purity", "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"};
inline const CellFields Ratio{"RRatio", "GRatio", "BRatio"};
inline const CellFields Tristimulus{"fX", "fY", "fZ"};
inline const CellFields Signal{"IntegTime", "VPeak", "VDark", "VDarkDAC"};
inline const CellFields Electrical{"Voltage", "Current", "Power", "Pf"};
inline const CellFields Flicker{"Freq", "MD", "fPF", "FI"};

inline CellFields Tlci(int firmware) { return firmware >= 1210 ? CellFields{"fTlci"} : CellFields{}; }

// The first two cells and the radiometric cell name the body; the rest is
// the same in every kind.
inline CellFields PhotometricBody(std::string_view a, std::string_view b, std::string_view radiometric)
{
    return JoinCells({{a, b}, Colour, Rendering, {radiometric, "SP"}, Wavelength, Ratio, Tristimulus});
}

}  // namespace CellRuns

struct ExpectedCellRow {
    InstrumentType code;
    int firmware;
    CellFields fields;
    int testType = 0;  // the record's measuring mode
};

inline std::vector<CString> FormatsOfRecord(const CSpectDataInfo& record)
{
    std::vector<CString> names, formats, titles, status, marks, electrical;
    BuildParameterTable(formats, names, record.TypeCode, 1, titles, status, marks, electrical, 0, &record);
    return formats;
}

// The row of the code at the firmware: the bar code, then value cell i
// showing field i with the table's format i.
inline void ExpectCellsShowFields(const ExpectedCellRow& expected)
{
    SCOPED_TRACE(testing::Message() << "code " << expected.code << " firmware " << expected.firmware << " mode "
                                    << expected.testType);
    const CSpectDataInfo record = TaggedRecordOf(expected.code, expected.firmware, expected.testType);
    const std::vector<CString> formats = FormatsOfRecord(record);
    ASSERT_EQ(formats.size(), expected.fields.size());
    std::vector<CString> cells;
    ASSERT_EQ(FormatRecordCells(cells, expected.code, record, formats), 1);
    ASSERT_EQ(cells.size(), expected.fields.size() + 1);
    EXPECT_EQ(cells[0], CString(u"BC-0001"));
    for (std::size_t i = 0; i < expected.fields.size(); ++i) {
        const std::string_view field = expected.fields[i];
        SCOPED_TRACE(testing::Message() << "value cell " << i + 1 << " " << std::string(field));
        if (field == "TestTime" || field == "TestDate") {
            EXPECT_EQ(cells[i + 1], field == "TestTime" ? record.TestTime : record.TestDate);
            continue;
        }
        const double value = TaggedValue(record, field);
        ASSERT_NE(value, -1.0) << "no such field";
        EXPECT_EQ(cells[i + 1], FormatText(formats[i], value));
    }
}
