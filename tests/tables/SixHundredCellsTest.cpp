// Row cells of the six-hundred-series kinds: none of them depends on the
// firmware, the measuring mode or an option.

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "ExpectedCells.h"

using namespace CellRuns;

namespace {

// Lists the record fields that each instrument code shows as row cells, then compares them with
// the cells formatted from records. Short runs of field names are joined into one list per kind,
// and the order of the names is the expected order of the cells. Objects at namespace scope are
// initialised in the order written, so ShortFlicker, DliPlant and ColourSet must stay above the
// lists that join them.
const CellFields ShortFlicker{"Freq", "fPF", "FI", "Ec2", "Ec3"};
const CellFields DliPlant{"PAR",   "PPFD",     "PPFD_UV", "PPFD_B", "PPFD_G", "PPFD_R", "PPFD_FR", "PPFD_IR",
                          "Kppfv", "ErbRatio", "YPFD",    "EchA",   "EchB",   "DLI",    "CLI"};

// From the illuminance to the ratio group, as the C-LUX and DLI meters show it.
const CellFields ColourSet = JoinCells({{"Lx", "Efc"}, Colour, Rendering, {"Ee", "SP"}, Wavelength, Ratio});

// Not built from ColourSet, because that run has Ee before SP and these meters show SP alone.
const CellFields BasicIlluminance =
    JoinCells({{"TestTime", "Lx", "Efc"}, Colour, Rendering, {"SP"}, Wavelength, Ratio, Signal, {"TestDate"}});
const CellFields CLuxFlicker = JoinCells({{"TestTime", "C_LUX", "CPFD", "CPFD_UV", "CPFD_B", "CPFD_G", "CPFD_R"},
                                          ColourSet,
                                          ShortFlicker,
                                          Signal,
                                          {"TestDate"}});
const CellFields PlantDli = JoinCells({{"TestTime"}, DliPlant, ColourSet, ShortFlicker, Signal, {"TestDate"}});
const CellFields UVEnergy = JoinCells({{"TestTime", "ESuv", "Euvc", "Euvb", "Euva", "Euv", "Eb", "Eg", "Ee", "Ec1",
                                        "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"},
                                       ShortFlicker,
                                       Signal,
                                       {"TestDate"}});
// Spells out its colour fields because x10 and y10 stand between y and u, which the shared Colour
// run cannot express.
const CellFields Melanopic =
    JoinCells({{"TestTime", "Lx", "Efc", "CCT", "Duv", "x", "y", "x10", "y10", "u", "v", "u2", "v2", "Sdcm"},
               Rendering,
               {"Ee", "SP"},
               Wavelength,
               Ratio,
               {"Ebh", "Bek", "Ebi", "EML", "Eeml", "EmlRatio", "EdiLx", "CQS", "Rf", "Rg", "fTlci", "SSI"},
               ShortFlicker,
               DliPlant,
               {"Eb", "Eg", "Er", "Efr", "Eir"},
               Signal,
               {"TestDate"}});
const CellFields InfraredFlicker =
    JoinCells({{"TestTime", "Eir", "Er", "Ee", "HalfWidth", "PeakWave", "CentreWave", "CentroidWave"},
               ShortFlicker,
               Signal,
               {"TestDate"}});

}  // namespace

TEST(SixHundredCells, EachKindShowsItsFieldsAtEveryFirmware)
{
    // Literal totals catch a change in a shared run. For PlantDli, TestTime, 15 plant fields, 38
    // from ColourSet, 5 flicker, 4 signal and TestDate make 64.
    ASSERT_EQ(BasicIlluminance.size(), 43u);
    ASSERT_EQ(CLuxFlicker.size(), 55u);
    ASSERT_EQ(PlantDli.size(), 64u);
    ASSERT_EQ(UVEnergy.size(), 24u);
    ASSERT_EQ(Melanopic.size(), 83u);
    ASSERT_EQ(InfraredFlicker.size(), 18u);
    for (int firmware : {1000, 1209, 1220}) {
        // Built anew for each firmware, as the firmware is part of the row. Codes 504 and 600
        // point to the same list.
        const ExpectedCellRow rows[] = {
            {504, firmware, BasicIlluminance}, {600, firmware, BasicIlluminance}, {601, firmware, CLuxFlicker},
            {602, firmware, PlantDli},         {603, firmware, UVEnergy},         {604, firmware, Melanopic},
            {605, firmware, InfraredFlicker},
        };
        for (const ExpectedCellRow& row : rows)
            ExpectCellsShowFields(row);
    }
}

// 504 and 600 give the same cells; only their tables' SDCM precision differs.
TEST(SixHundredCells, BasicIlluminanceCodesShareTheCellsButNotTheSdcmPrecision)
{
    // Both calls below format this one record, so a difference can come only from the code or the
    // formats passed.
    CSpectDataInfo record = TaggedRecordOf(600, 1220);
    record.Sdcm = 3.456f;
    std::vector<CString> cells504, cells600;
    FormatRecordCells(cells504, 504, record, FormatsOfRecord(TaggedRecordOf(504, 1220)));
    FormatRecordCells(cells600, 600, record, FormatsOfRecord(record));
    // A row has one cell more than the 43 fields listed for this kind.
    ASSERT_EQ(cells504.size(), 44u);
    ASSERT_EQ(cells600.size(), 44u);
    // Cell 12 is the SDCM: 3.456 gives 3.46 with the two decimals of 504 and 3.5 with the one
    // decimal of 600.
    EXPECT_EQ(cells504[12], CString(u"3.46"));
    EXPECT_EQ(cells600[12], CString(u"3.5"));
    // Levels the one cell that may differ, so that comparing the whole lists covers the other 43.
    cells504[12] = cells600[12];
    EXPECT_EQ(cells504, cells600);
}
