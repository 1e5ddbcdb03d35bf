// Row cells of the kinds that add blue-light hazard, flicker or flash values to
// the illuminance rows; most of their extra cells come and go with firmware.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedCells.h"
#include "tables/FormatRecordCells.h"

using namespace CellRuns;

namespace {

// Test time and illuminance up to the irradiance; the kind's own cells go
// between the irradiance and S/P.
CellFields Front(const CellFields& beforeIlluminance)
{
    // The argument goes between the test time and the illuminance: the flicker kinds pass their
    // flicker cells there, the plain hazard kind passes NoCells.
    return JoinCells({{"TestTime"}, beforeIlluminance, {"Lx", "Efc"}, Colour, Rendering, {"Ee"}});
}

CellFields Back(int firmware)
{
    // Only the TLCI part depends on firmware, so whatever follows it, signal cells and date,
    // shifts with it.
    return JoinCells({{"SP"}, Wavelength, Ratio, Tristimulus, Tlci(firmware), Signal, {"TestDate"}});
}

// A pair that comes and goes as a unit, at firmware limits that differ between the kinds below.
const CellFields Exposure{"B_Tmax", "B_Rg"};

CellFields BlueLightHazard(int fw)
{
    // The order matters as well as the presence. Below 1210 the exposure pair stands before Ebi
    // and Aop, from 1220 it stands after them, and between those versions it is absent. Firmware
    // 1205 therefore gives Ebh, Bek, B_Tmax, B_Rg, Ebi, Aop, while 1220 gives Ebh, Bek, Ebi, Aop,
    // B_Tmax, B_Rg.
    return JoinCells({Front(NoCells),
                      {"Ebh"},
                      fw >= 1120 ? CellFields{"Bek"} : NoCells,
                      fw < 1210 ? Exposure : NoCells,
                      fw >= 1203 ? CellFields{"Ebi", "Aop"} : NoCells,
                      fw >= 1220 ? Exposure : NoCells,
                      Back(fw)});
}

CellFields BlueLightHazardFlicker(int fw)
{
    // This kind has no Ebi or Aop cells, so the exposure pair has one position and a single
    // condition covers both of its firmware ranges.
    return JoinCells({Front(Flicker),
                      {"Ebh"},
                      fw >= 1120 ? CellFields{"Bek"} : NoCells,
                      fw < 1210 || fw >= 1220 ? Exposure : NoCells,
                      Back(fw)});
}

// The exposure pair first appears at 1220 here; the older firmware has none.
CellFields FlickerKind(int fw) { return JoinCells({Front(Flicker), fw >= 1220 ? Exposure : NoCells, Back(fw)}); }

// The colour run is split: y0 and dy stand before the SDCM.
CellFields Flash(int fw)
{
    return JoinCells({{"TestTime"},
                      Flicker,
                      {"EffectiveLux", "PeakLux", "LuxIntegral", "FlashTime", "Lx", "Efc"},
                      {"CCT", "Duv", "x", "y", "u", "v", "u2", "v2", "y0", "dy", "Sdcm"},
                      Rendering,
                      {"Ee", "Ebh", "Ec", "Gp"},
                      Back(fw)});
}

}  // namespace

TEST(HazardFlickerFlashCells, EachKindShowsItsFieldsInEveryFirmwareBand)
{
    // Each kind gets one entry per firmware range in which its cells differ: five for the hazard
    // kind, four with flicker, three for flicker alone and two for flash. The type codes vary
    // along the way, so several codes of a kind are covered too.
    const ExpectedCellRow rows[] = {
        {7, 1119, BlueLightHazard(1119)},
        {20, 1120, BlueLightHazard(1120)},
        {107, 1205, BlueLightHazard(1205)},
        {207, 1215, BlueLightHazard(1215)},
        {307, 1220, BlueLightHazard(1220)},
        {9, 1119, BlueLightHazardFlicker(1119)},
        {22, 1209, BlueLightHazardFlicker(1209)},
        {109, 1215, BlueLightHazardFlicker(1215)},
        {309, 1220, BlueLightHazardFlicker(1220)},
        {3, 1209, FlickerKind(1209)},
        {16, 1219, FlickerKind(1219)},
        {503, 1220, FlickerKind(1220)},
        {26, 1209, Flash(1209)},
        {26, 1220, Flash(1220)},
    };
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

TEST(HazardFlickerFlashCells, NamedFormattersAppendTheValueCellsOnly)
{
    using Formatter = int (*)(std::vector<CString>&, const CSpectDataInfo&, const std::vector<CString>&);
    // The four functions share one signature, so a single pointer type can hold them all.
    const struct {
        InstrumentType code;
        Formatter formatter;
    } formatters[] = {
        {7, FormatRecordCellsBlueLightHazard},
        {9, FormatRecordCellsBlueLightHazardFlicker},
        {3, FormatRecordCellsFlicker},
        {26, FormatRecordCellsFlash},
    };
    for (const auto& entry : formatters) {
        SCOPED_TRACE(testing::Message() << "code " << entry.code);
        const CSpectDataInfo record = TaggedRecordOf(entry.code, 1220);
        const std::vector<CString> formats = FormatsOfRecord(record);
        std::vector<CString> row;
        FormatRecordCells(row, entry.code, record, formats);

        std::vector<CString> cells{u"kept"};
        EXPECT_EQ(entry.formatter(cells, record, formats), 1);
        // This must be fatal: std::equal below takes its length from cells alone and would read
        // past the end of a shorter row.
        ASSERT_EQ(cells.size(), row.size());
        EXPECT_EQ(cells[0], CString(u"kept"));
        // Cell 0 is left out because it holds "kept" in one list and the bar code in the other.
        EXPECT_TRUE(std::equal(cells.begin() + 1, cells.end(), row.begin() + 1));
    }
}
