// Row cells of the kinds whose rows are the illuminance rows with another
// photometric quantity, or with extra rows behind.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "records/InstrumentType.h"
#include "tables/FormatRecordCells.h"
#include "CStringPrinter.h"
#include "ExpectedCells.h"

using namespace CellRuns;

namespace {

CellFields LuminousFlux(int firmware)
{
    return JoinCells({{"TestTime"}, PhotometricBody("Flux", "Efficiency", "RadiaFlux"), Tlci(firmware), Signal,
                      Electrical, {"TestDate"}});
}

CellFields Luminance(int firmware)
{
    return JoinCells({{"TestTime"}, PhotometricBody("L", "Fl", "Le"), Tlci(firmware), Signal, {"TestDate"}});
}

const CellFields IlluminanceNoTlci =
    JoinCells({{"TestTime"}, PhotometricBody("Lx", "Efc", "Ee"), Signal, {"TestDate"}});

}  // namespace

TEST(PhotometricCells, EachKindShowsItsFieldsOnBothSidesOfTheTlciStep)
{
    const ExpectedCellRow rows[] = {
        {11, 1209, LuminousFlux(1209)},  {311, 1210, LuminousFlux(1210)},
        {5, 1209, Luminance(1209)},      {18, 1220, Luminance(1220)},
        {4, 1209, IlluminanceNoTlci},    {104, 1300, IlluminanceNoTlci},
    };
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

TEST(PhotometricCells, KindsWithoutTableGiveTheBarCodeOnly)
{
    for (InstrumentKind kind : {InstrumentKind::MultiGeometry, InstrumentKind::MultiPointIlluminance}) {
        for (InstrumentType code : TypeCodesOfKind(kind)) {
            SCOPED_TRACE(testing::Message() << "code " << code);
            const CSpectDataInfo record = TaggedRecordOf(code, 1220);
            std::vector<CString> cells{u"stale"};
            EXPECT_EQ(FormatRecordCells(cells, code, record, {u"%s", u"%.2f", u"%s"}), 0);
            EXPECT_EQ(cells, std::vector<CString>{CString(u"BC-0001")});
        }
    }
}

// The named formatters append the value cells behind what the list holds,
// without the bar code, exactly as the dispatcher gives them.
TEST(PhotometricCells, NamedFormattersAppendTheValueCellsOnly)
{
    using Formatter = int (*)(std::vector<CString>&, const CSpectDataInfo&, const std::vector<CString>&);
    const struct {
        InstrumentType code;
        Formatter formatter;
    } formatters[] = {
        {11, FormatRecordCellsLuminousFlux},
        {5, FormatRecordCellsLuminance},
        {4, FormatRecordCellsIlluminanceNoTlci},
    };
    for (const auto& entry : formatters) {
        SCOPED_TRACE(testing::Message() << "code " << entry.code);
        const CSpectDataInfo record = TaggedRecordOf(entry.code, 1210);
        const std::vector<CString> formats = FormatsOfRecord(record);
        std::vector<CString> row;
        FormatRecordCells(row, entry.code, record, formats);

        std::vector<CString> cells{u"kept"};
        EXPECT_EQ(entry.formatter(cells, record, formats), 1);
        ASSERT_EQ(cells.size(), row.size());
        EXPECT_EQ(cells[0], CString(u"kept"));
        EXPECT_TRUE(std::equal(cells.begin() + 1, cells.end(), row.begin() + 1));
    }
}
