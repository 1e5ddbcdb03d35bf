// Row cells of the kinds whose rows are the illuminance rows with another
// photometric quantity, or with extra rows behind.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedCells.h"
#include "records/InstrumentType.h"
#include "tables/FormatRecordCells.h"

using namespace CellRuns;

namespace {

// The three names given to PhotometricBody are the two leading photometric cells and the
// radiometric cell further back. Of the three lists here, this one alone has the electrical cells,
// placed between the signal cells and the test date.
CellFields LuminousFlux(int firmware)
{
    return JoinCells({{"TestTime"},
                      PhotometricBody("Flux", "Efficiency", "RadiaFlux"),
                      Tlci(firmware),
                      Signal,
                      Electrical,
                      {"TestDate"}});
}

CellFields Luminance(int firmware)
{
    return JoinCells({{"TestTime"}, PhotometricBody("L", "Fl", "Le"), Tlci(firmware), Signal, {"TestDate"}});
}

// Takes no firmware because no TLCI cell comes in at any version: the same list is expected at
// 1209 and at 1300.
const CellFields IlluminanceNoTlci =
    JoinCells({{"TestTime"}, PhotometricBody("Lx", "Efc", "Ee"), Signal, {"TestDate"}});

// As ExpectCellsShowFields, for a record whose measuring mode is set.
void ExpectModeCellsShowFields(const CSpectDataInfo& record, const CellFields& fields)
{
    SCOPED_TRACE(testing::Message() << "code " << record.TypeCode << " firmware " << record.Ver);
    // The formats come from the record itself, so its mode has to be set before this function is
    // called.
    const std::vector<CString> formats = FormatsOfRecord(record);
    // The loop below uses one index for both lists, so unequal lengths must end the check here.
    ASSERT_EQ(formats.size(), fields.size());
    std::vector<CString> cells;
    ASSERT_EQ(FormatRecordCells(cells, record.TypeCode, record, formats), 1);
    // The bar code takes cell 0 and has no format or field name of its own. Value cell i + 1
    // therefore belongs to formats[i] and fields[i]: the test time is field 0 and cell 1.
    ASSERT_EQ(cells.size(), fields.size() + 1);
    EXPECT_EQ(cells[0], CString(u"BC-0001"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "value cell " << i + 1 << " " << std::string(fields[i]));
        // Time and date are compared with the record's own text; the other fields are looked up by
        // name and put through their format first.
        if (fields[i] == "TestTime" || fields[i] == "TestDate") {
            EXPECT_EQ(cells[i + 1], fields[i] == "TestTime" ? record.TestTime : record.TestDate);
            continue;
        }
        EXPECT_EQ(cells[i + 1], FormatText(formats[i], TaggedValue(record, fields[i])));
    }
}

}  // namespace

TEST(PhotometricCells, EachKindShowsItsFieldsOnBothSidesOfTheTlciStep)
{
    // A row reads type code, firmware, expected fields. The firmware is given twice, once for the
    // record and once for the list, and the two must agree.
    const ExpectedCellRow rows[] = {
        {11, 1209, LuminousFlux(1209)}, {311, 1210, LuminousFlux(1210)}, {5, 1209, Luminance(1209)},
        {18, 1220, Luminance(1220)},    {4, 1209, IlluminanceNoTlci},    {104, 1300, IlluminanceNoTlci},
    };
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

// The measuring mode chooses the first two cells and the radiometric cell
// together; every mode gives the same number of cells.
TEST(PhotometricCells, MultiGeometryCellsFollowTheMeasuringMode)
{
    // Only modes 1, 2 and 3 have cells of their own. Modes 0, 4 and -1 stand for the fallback,
    // which is plain illuminance.
    const struct {
        int mode;
        const char* a;
        const char* b;
        const char* radiometric;
    } modes[] = {
        {1, "L", "Fl", "Le"},
        {2, "Flux", "Efficiency", "RadiaFlux"},
        {3, "Lx", "Intensity", "RadiaIntensity"},
        {0, "Lx", "Efc", "Ee"},
        {4, "Lx", "Efc", "Ee"},
        {-1, "Lx", "Efc", "Ee"},
    };
    for (const auto& m : modes) {
        for (int firmware : {1209, 1210}) {
            SCOPED_TRACE(testing::Message() << "mode " << m.mode);
            // The list depends on mode and firmware but not on the type code, so it is built once
            // and used for each code of the kind.
            const CellFields fields = JoinCells({{"TestTime"},
                                                 PhotometricBody(m.a, m.b, m.radiometric),
                                                 Tlci(firmware),
                                                 Signal,
                                                 Electrical,
                                                 {"TestDate"}});
            for (InstrumentType code : TypeCodesOfKind(InstrumentKind::MultiGeometry)) {
                CSpectDataInfo record = TaggedRecordOf(code, firmware);
                // Must come before the check, which derives the formats from this record; cells
                // and formats then follow the same mode.
                record.TestType = m.mode;
                ExpectModeCellsShowFields(record, fields);
            }
        }
    }
}

TEST(PhotometricCells, MultiPointIlluminanceCellsPutThePointsBeforeTheIlluminance)
{
    for (int firmware : {1209, 1210}) {
        // Seventeen fields precede Lx: the time, twelve points, maximum, minimum and two averages.
        // With the bar code in front they fill cells 1 to 17, and Lx lands in cell 18.
        const CellFields fields =
            JoinCells({{"TestTime", "Lux1", "Lux2", "Lux3", "Lux4", "Lux5", "Lux6", "Lux7", "Lux8", "Lux9", "Lux10",
                        "Lux11", "Lux12", "LuxMax", "LuxMin", "LuxAvg12", "LuxAvg13"},
                       PhotometricBody("Lx", "Efc", "Ee"),
                       Tlci(firmware),
                       Signal,
                       {"TestDate"}});
        ExpectCellsShowFields({28, firmware, fields});
    }
}

// The named formatters append the value cells behind what the list holds,
// without the bar code, exactly as the dispatcher gives them.
TEST(PhotometricCells, NamedFormattersAppendTheValueCellsOnly)
{
    using Formatter = int (*)(std::vector<CString>&, const CSpectDataInfo&, const std::vector<CString>&);
    // The shared pointer type holds the named formatters to one signature, so a single loop can
    // call them all.
    const struct {
        InstrumentType code;
        Formatter formatter;
    } formatters[] = {
        {11, FormatRecordCellsLuminousFlux},          {5, FormatRecordCellsLuminance},
        {4, FormatRecordCellsIlluminanceNoTlci},      {10, FormatRecordCellsMultiGeometry},
        {28, FormatRecordCellsMultiPointIlluminance},
    };
    for (const auto& entry : formatters) {
        SCOPED_TRACE(testing::Message() << "code " << entry.code);
        const CSpectDataInfo record = TaggedRecordOf(entry.code, 1210);
        const std::vector<CString> formats = FormatsOfRecord(record);
        std::vector<CString> row;
        // The result is not tested here, but a row left empty would still fail the size comparison
        // below, as the other list holds at least its first entry.
        FormatRecordCells(row, entry.code, record, formats);

        std::vector<CString> cells{u"kept"};
        EXPECT_EQ(entry.formatter(cells, record, formats), 1);
        // The kept entry takes the place the bar code has in the dispatcher's row, so the sizes
        // match and both lists can be compared from their second element. Equal sizes also keep
        // std::equal within the row.
        ASSERT_EQ(cells.size(), row.size());
        EXPECT_EQ(cells[0], CString(u"kept"));
        EXPECT_TRUE(std::equal(cells.begin() + 1, cells.end(), row.begin() + 1));
    }
}
