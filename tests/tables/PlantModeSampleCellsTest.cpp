// Row cells of the plant, multi-function, band-ratio, UV, infrared and sample
// kinds, written from their cell lists; the cells come and go with firmware,
// measuring mode, the record's type code and the sample-mode option.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedCells.h"
#include "tables/FormatRecordCells.h"

using namespace CellRuns;

namespace {

// The version is the first one that has the cells: with 1120, firmware 1119 gets an empty list and
// 1120 gets the cells. JoinCells then closes the gap, so later cells move up rather than leaving a
// blank.
CellFields From(int fw, int version, const CellFields& cells) { return fw >= version ? cells : NoCells; }

// Gives no cells below 1120, six from 1120 and seven from 1210. It is split in three because
// PPFD_FR goes between PPFD_R and PPFD_IR instead of at the end.
CellFields PpfdBands(int fw)
{
    return JoinCells({From(fw, 1120, {"PPFD_UV", "PPFD_B", "PPFD_G", "PPFD_R"}), From(fw, 1210, {"PPFD_FR"}),
                      From(fw, 1120, {"PPFD_IR", "Kppfv"})});
}

// Grows from 55 cells to 61 at 1120, 63 at 1203 and 68 at 1210. The last step adds five at once:
// PPFD_FR, Euv, Efr, Ec and the TLCI.
CellFields PlantLighting(int fw)
{
    return JoinCells({{"TestTime", "PAR", "PPFD"},
                      PpfdBands(fw),
                      {"YPFD"},
                      From(fw, 1203, {"EchA", "EchB"}),
                      {"Ep", "Eb", "Ey", "Er"},
                      From(fw, 1210, {"Euv", "Efr", "Ec"}),
                      {"ErbRatio"},
                      PhotometricBody("Lx", "Efc", "Ee"),
                      Tlci(fw),
                      Signal,
                      {"TestDate"}});
}

// Between the irradiance and S/P, and between the TLCI and the bands.
CellFields PlantTm30(int fw, const CellFields& hazard, const CellFields& flicker)
{
    // The chlorophyll cells EchA and EchB start at 1210 here, not at 1203 as in PlantLighting, and
    // Eir joins the bands that arrive with them. The hazard and flicker lists are handed in, so
    // the kind without them passes NoCells for both and shares the rest of the order.
    return JoinCells({{"TestTime", "Lx", "Efc"},
                      Colour,
                      {"Rf", "Rg"},
                      Rendering,
                      {"Ee"},
                      hazard,
                      {"SP"},
                      Wavelength,
                      Ratio,
                      Tristimulus,
                      Tlci(fw),
                      flicker,
                      {"Eb", "Ey", "Er"},
                      From(fw, 1210, {"Euv", "Efr", "Eir", "Ec"}),
                      {"ErbRatio", "PAR"},
                      From(fw, 1210, {"EchA", "EchB"}),
                      {"PPFD"},
                      PpfdBands(fw),
                      {"YPFD", "Ep"},
                      Signal,
                      {"TestDate"}});
}

CellFields PlantTm30Flicker(int fw)
{
    // B_Tmax and B_Rg are there below 1210, gone from 1210 to 1219 and back from 1220. So 1119
    // gives Ebh, B_Tmax, B_Rg; 1209 gives all four hazard cells; 1215 gives only Ebh and Bek; 1220
    // gives four again.
    const CellFields hazard =
        JoinCells({{"Ebh"}, From(fw, 1120, {"Bek"}), fw < 1210 || fw >= 1220 ? CellFields{"B_Tmax", "B_Rg"} : NoCells});
    return PlantTm30(fw, hazard, Flicker);
}

// Flux mode swaps three names, the first two values and the radiometric cell, and leaves the count
// alone. Unlike the plant kinds, the PPFD bands are there at any firmware and only PPFD_FR waits
// for 1210. B_Tmax and B_Rg end at 1210 and do not come back at 1220.
CellFields MultiFunction(int fw, bool flux)
{
    return JoinCells({{"TestTime"},
                      flux ? CellFields{"Flux", "Efficiency"} : CellFields{"Lx", "Efc"},
                      Colour,
                      Rendering,
                      {flux ? "RadiaFlux" : "Ee", "Ebh"},
                      From(fw, 1120, {"Bek"}),
                      fw < 1210 ? CellFields{"B_Tmax", "B_Rg"} : NoCells,
                      {"SP", "Rf", "Rg"},
                      Wavelength,
                      Ratio,
                      Tristimulus,
                      Tlci(fw),
                      Flicker,
                      {"Eb", "Ey", "Er"},
                      From(fw, 1210, {"Euv", "Efr", "Eir", "Ec1", "Ec2", "Ec3"}),
                      {"ErbRatio", "PAR"},
                      From(fw, 1210, {"EchA", "EchB"}),
                      {"PPFD", "PPFD_UV", "PPFD_B", "PPFD_G", "PPFD_R"},
                      From(fw, 1210, {"PPFD_FR"}),
                      {"PPFD_IR", "Kppfv", "YPFD", "Ep"},
                      Signal,
                      Electrical,
                      {"TestDate"}});
}

// Only two cells depend on the firmware, Bek from 1120 and the TLCI from 1210, so the count goes
// 69, 70, 71. The long run of bands and ratios is fixed, and there are no PPFD, flicker or
// electrical cells.
CellFields BandRatio(int fw, bool flux)
{
    return JoinCells({{"TestTime"},
                      flux ? CellFields{"Flux", "Efficiency"} : CellFields{"Lx", "Efc"},
                      Colour,
                      Rendering,
                      {flux ? "RadiaFlux" : "Ee", "Ebh"},
                      From(fw, 1120, {"Bek"}),
                      {"SP", "Rf", "Rg"},
                      Wavelength,
                      Ratio,
                      Tristimulus,
                      Tlci(fw),
                      {"Ec1", "Ec2", "Eb", "Ey", "Er", "Euv", "Efr", "Eir", "Eir1", "Eir2", "Ese", "Erc", "Ebi", "Erce",
                       "Ec12", "ErbRatio", "Erg", "Ebg", "Ircp"},
                      Signal,
                      {"TestDate"}});
}

// Shared by both UV lists, so a change here alters the full and the short meters together.
const CellFields UvBands{"ESuv", "Euvc", "Euvb", "Euva", "Euv", "Eb", "Eg"};

// Er and Eir follow the shared bands, then the whole illuminance body. The TLCI is the only cell
// that depends on the firmware: 56 cells before it, 57 with it.
CellFields FullUv(int fw)
{
    return JoinCells(
        {{"TestTime"}, UvBands, {"Er", "Eir"}, PhotometricBody("Lx", "Efc", "Ee"), Tlci(fw), Signal, {"TestDate"}});
}

// Has neither the Er and Eir bands nor the colour cells, and keeps only Ee and four wavelength
// figures from the illuminance body. Without a TLCI cell it stays at 18 for any firmware.
const CellFields ShortUv = JoinCells(
    {{"TestTime"}, UvBands, {"Ee", "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"}, Signal, {"TestDate"}});

// Five named bands precede Ee here; the custom-band list below has only Ec in their place, which
// makes it four cells shorter.
const CellFields InfraredBands = JoinCells(
    {{"TestTime", "Eg", "Er", "Efr", "Eir", "Ec", "Ee", "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"},
     Signal,
     {"TestDate"}});

const CellFields InfraredCustomBand =
    JoinCells({{"TestTime", "Ec", "Ee", "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"}, Signal, {"TestDate"}});

const CellFields LabRgb{"CIE_L", "CIE_a", "CIE_b", "CIE_C", "CIE_H", "Red", "Green", "Blue"};
const CellFields Coordinates{"x", "y", "u", "v", "u2", "v2"};
const CellFields BandTransmittances{"T_UV", "T_B", "T_G", "T_R", "T_IR"};

const CellFields ColourKind = JoinCells({{"TestTime"}, LabRgb, Coordinates, Tristimulus, Signal, {"TestDate"}});

// Adds the transmittance cells in front of the same LabRgb, Coordinates, Tristimulus order that
// ColourKind uses, seven more in all: 30 against 23.
const CellFields TransmittanceColour = JoinCells({{"TestTime", "Transmittance"},
                                                  BandTransmittances,
                                                  {"CustomTransmittance"},
                                                  LabRgb,
                                                  Coordinates,
                                                  Tristimulus,
                                                  Signal,
                                                  {"TestDate"}});

// Ends the colour part after LabRgb with the cut-off wavelength; coordinates and tristimulus
// values are left out, hence 24 cells.
const CellFields Absorbance = JoinCells({{"TestTime", "Transmittance", "Absorptivity"},
                                         BandTransmittances,
                                         {"CustomTransmittance", "CustomAbsorptivity"},
                                         LabRgb,
                                         {"CutOffWave"},
                                         Signal,
                                         {"TestDate"}});

// Names x and y directly because u, v, u2 and v2 are not shown in this mode. They also follow the
// tristimulus values, whereas Coordinates comes before them in the colour kinds.
const CellFields SampleMode = JoinCells({{"TestTime", "Transmittance", "VisibleTransmittance", "Absorptivity"},
                                         BandTransmittances,
                                         {"CustomTransmittance", "CustomAbsorptivity"},
                                         LabRgb,
                                         {"CutOffWave"},
                                         Tristimulus,
                                         {"x", "y", "B660", "Kv660", "Kn660", "K660", "Reserve2_660", "Reserve3_660"},
                                         Signal,
                                         {"TestDate"}});

// Names the TLCI cell outright instead of asking Tlci(fw), so the same 48 cells are expected at
// 1119 and at 1300.
const CellFields IlluminanceMode =
    JoinCells({{"TestTime"}, PhotometricBody("Lx", "Efc", "Ee"), {"fTlci"}, Signal, {"TestDate"}});

// Restores the tagged records' sample options the sweep expects.
struct SampleOptions {
    // Runs on any way out of the test, including the return from a failed ASSERT. It sets zeros
    // rather than earlier values, so zero is what other tests must expect to find in these shared
    // options.
    ~SampleOptions()
    {
        g_taggedOptions.sampleMode = 0;
        g_taggedOptions.transmittance = 0;
        g_taggedOptions.reflectance = 0;
    }
};

}  // namespace

TEST(PlantModeSampleCells, PlantKindsInEveryFirmwareBand)
{
    // The counts are written as plain numbers so that a slip in the list builders shows up by
    // itself. From 1119 to 1205 PlantLighting gains six PPFD cells and two chlorophyll cells, 55 +
    // 8 = 63.
    EXPECT_EQ(PlantLighting(1119).size(), 55u);
    EXPECT_EQ(PlantLighting(1205).size(), 63u);
    EXPECT_EQ(PlantTm30(1150, NoCells, NoCells).size(), 63u);
    EXPECT_EQ(PlantTm30Flicker(1220).size(), 79u);
    // The firmwares lie on or between the steps: 1119 and 1120 on either side of the first, 1209
    // just before the change at 1210, 1215 inside the gap of B_Tmax and B_Rg, and 1220 after it.
    const ExpectedCellRow rows[] = {
        {1, 1119, PlantLighting(1119)},
        {14, 1120, PlantLighting(1120)},
        {101, 1205, PlantLighting(1205)},
        {201, 1210, PlantLighting(1210)},
        {501, 1220, PlantLighting(1220)},
        {2, 1119, PlantTm30(1119, NoCells, NoCells)},
        {15, 1150, PlantTm30(1150, NoCells, NoCells)},
        {302, 1210, PlantTm30(1210, NoCells, NoCells)},
        {6, 1119, PlantTm30Flicker(1119)},
        {19, 1209, PlantTm30Flicker(1209)},
        {106, 1215, PlantTm30Flicker(1215)},
        {306, 1220, PlantTm30Flicker(1220)},
    };
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

// Multi-function: modes 1 and 2 are flux mode; band ratio: only mode 2.
TEST(PlantModeSampleCells, ModeKindsFollowTheRecordsMode)
{
    // At 1209 Bek makes 74 into 75. At 1220 two hazard cells have gone and ten have come, the
    // TLCI, six bands, two chlorophyll cells and PPFD_FR: 75 - 2 + 10 = 83.
    EXPECT_EQ(MultiFunction(1119, true).size(), 74u);
    EXPECT_EQ(MultiFunction(1209, false).size(), 75u);
    EXPECT_EQ(MultiFunction(1220, true).size(), 83u);
    EXPECT_EQ(BandRatio(1119, true).size(), 69u);
    EXPECT_EQ(BandRatio(1210, false).size(), 71u);
    // The fourth member is the measuring mode. Mode 1 tells the two kinds apart: code 23 shows
    // flux with it, code 31 illuminance. Modes 0 and 3 give illuminance for both.
    const ExpectedCellRow rows[] = {
        {23, 1119, MultiFunction(1119, true), 1},  {223, 1120, MultiFunction(1120, true), 2},
        {23, 1209, MultiFunction(1209, false), 0}, {223, 1210, MultiFunction(1210, false), 3},
        {23, 1220, MultiFunction(1220, true), 2},  {31, 1119, BandRatio(1119, false), 1},
        {31, 1120, BandRatio(1120, true), 2},      {31, 1209, BandRatio(1209, false), 3},
        {31, 1210, BandRatio(1210, true), 2},      {31, 1220, BandRatio(1220, false), 0},
    };
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

TEST(PlantModeSampleCells, UvInfraredAndColourKinds)
{
    // Rows without a fourth member leave the mode at its default. Codes 29 and 402 appear a second
    // time with a mode set and the same list, since the mode must not change their cells.
    const ExpectedCellRow rows[] = {
        {8, 1209, FullUv(1209)},   {108, 1300, FullUv(1300)},    {21, 1300, ShortUv},
        {27, 1119, ShortUv},       {208, 1210, ShortUv},         {308, 1220, ShortUv},
        {29, 1119, InfraredBands}, {29, 1300, InfraredBands, 2}, {30, 1210, InfraredCustomBand},
        {400, 1119, ColourKind},   {400, 1300, ColourKind},      {401, 1210, TransmittanceColour},
        {402, 1119, Absorbance},   {402, 1300, Absorbance, 1},
    };
    EXPECT_EQ(FullUv(1300).size(), 57u);
    EXPECT_EQ(ShortUv.size(), 18u);
    EXPECT_EQ(TransmittanceColour.size(), 30u);
    EXPECT_EQ(Absorbance.size(), 24u);
    for (const ExpectedCellRow& row : rows)
        ExpectCellsShowFields(row);
}

// The UV cells follow the type code the record holds, not the one the caller
// passes.
TEST(PlantModeSampleCells, UvCellsFollowTheRecordsTypeCode)
{
    const CSpectDataInfo shortMeter = TaggedRecordOf(21, 1300);
    const CSpectDataInfo fullMeter = TaggedRecordOf(108, 1300);
    std::vector<CString> cells;
    // The caller passes a full-meter code with a short-meter record, then the reverse. The counts
    // are those of the record's list plus the bar code: 18 + 1 and 57 + 1.
    ASSERT_EQ(FormatRecordCells(cells, 8, shortMeter, FormatsOfRecord(shortMeter)), 1);
    EXPECT_EQ(cells.size(), 19u);
    // The list still holds the 19 cells of the first call, so 58 is right only if the dispatcher
    // starts the row afresh. The named formatters differ here, as they append.
    ASSERT_EQ(FormatRecordCells(cells, 21, fullMeter, FormatsOfRecord(fullMeter)), 1);
    EXPECT_EQ(cells.size(), 58u);
}

// The sample-mode option alone chooses the cells; the transmittance and
// reflectance options change labels only, and TLCI is there at any firmware.
TEST(PlantModeSampleCells, SampleCellsFollowTheSampleModeOnly)
{
    // Declared before the first option is changed, so the reset also covers a test that ends
    // early.
    const SampleOptions restore;
    for (int transmittance : {0, 1}) {
        for (int reflectance : {0, 1}) {
            g_taggedOptions.transmittance = transmittance;
            g_taggedOptions.reflectance = reflectance;
            SCOPED_TRACE(testing::Message() << "transmittance " << transmittance << " reflectance " << reflectance);
            // The check is given only a code, a firmware and a list, so the option has to be in
            // the shared settings before the call.
            g_taggedOptions.sampleMode = 1;
            ExpectCellsShowFields({25, 1119, SampleMode});
            g_taggedOptions.sampleMode = 0;
            ExpectCellsShowFields({25, 1119, IlluminanceMode});
            // Only the value 1 turns sample mode on; 2 must behave like 0.
            g_taggedOptions.sampleMode = 2;
            ExpectCellsShowFields({25, 1300, IlluminanceMode});
        }
    }
    EXPECT_EQ(SampleMode.size(), 36u);
    EXPECT_EQ(IlluminanceMode.size(), 48u);
}

TEST(PlantModeSampleCells, NamedFormattersAppendTheValueCellsOnly)
{
    using Formatter = int (*)(std::vector<CString>&, const CSpectDataInfo&, const std::vector<CString>&);
    // The mode column matters for the two mode-dependent kinds, where 1 for code 23 and 2 for code
    // 31 select the flux cells. The others run with mode 0.
    const struct {
        InstrumentType code;
        int mode;
        Formatter formatter;
    } formatters[] = {
        {1, 0, FormatRecordCellsPlantLighting},
        {2, 0, FormatRecordCellsPlantTm30},
        {6, 0, FormatRecordCellsPlantTm30Flicker},
        {23, 1, FormatRecordCellsMultiFunction},
        {31, 2, FormatRecordCellsBandRatio},
        {8, 0, FormatRecordCellsUVIrradiance},
        {29, 0, FormatRecordCellsInfraredBands},
        {30, 0, FormatRecordCellsInfraredCustomBand},
        {25, 0, FormatRecordCellsTransmittanceReflectance},
        {400, 0, FormatRecordCellsColour},
        {401, 0, FormatRecordCellsTransmittanceColour},
        {402, 0, FormatRecordCellsAbsorbance},
    };
    for (const auto& entry : formatters) {
        SCOPED_TRACE(testing::Message() << "code " << entry.code);
        // Firmware 1220 is past all the steps used above, so each formatter runs with its latest
        // cell list.
        const CSpectDataInfo record = TaggedRecordOf(entry.code, 1220, entry.mode);
        const std::vector<CString> formats = FormatsOfRecord(record);
        std::vector<CString> row;
        ASSERT_EQ(FormatRecordCells(row, entry.code, record, formats), 1);

        // The entry stands where the dispatcher puts the bar code. A formatter that wrote its own
        // bar code would make the list one longer than the row, and one that cleared the list
        // would make it one shorter.
        std::vector<CString> cells{u"kept"};
        EXPECT_EQ(entry.formatter(cells, record, formats), 1);
        ASSERT_EQ(cells.size(), row.size());
        EXPECT_EQ(cells[0], CString(u"kept"));
        EXPECT_TRUE(std::equal(cells.begin() + 1, cells.end(), row.begin() + 1));
    }
}
