// Every type code of every kind that has a table, at every firmware step the
// tables know, in every language: the names, formats, values and row cells
// must agree with one another. A new kind adds one row to KindsWithTables.

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "CStringPrinter.h"
#include "TaggedRecord.h"
#include "records/InstrumentType.h"
#include "tables/BuildParameterTable.h"
#include "tables/FormatRecordCells.h"

namespace {

// What the sweep expects of one kind. The row count comes from the most specific source that is
// set: rowsOfCodeAt, then rowsAt, then the two plain numbers.
struct KindExpectation {
    InstrumentKind kind;
    int rowsBelow1210;
    int rowsFrom1210;
    // When false, the sweep expects FormatRecordCells to return 0 and to write the bar code alone.
    bool hasCells;
    // For a kind whose rows change at other firmware steps too: the count at
    // each firmware, in place of the two above.
    int (*rowsAt)(int firmware) = nullptr;
    // For a kind whose rows change with the type code: the count for each
    // code and firmware, in place of all of the above.
    int (*rowsOfCodeAt)(InstrumentType code, int firmware) = nullptr;
};

// Entries with a function give 0, 0 for the plain counts, which are then not read. An entry that
// uses the last member must also give nullptr for rowsAt, as UVIrradiance does, because the
// members are filled in order. The lambdas capture nothing, so they convert to plain function
// pointers.
const KindExpectation KindsWithTables[] = {
    {InstrumentKind::Illuminance, 47, 48, true},
    {InstrumentKind::IlluminanceNoTlci, 47, 47, true},
    {InstrumentKind::IlluminanceIntegerRi, 47, 48, true},
    {InstrumentKind::BasicIlluminance, 43, 43, true},
    {InstrumentKind::LuminousFlux, 51, 52, true},
    {InstrumentKind::BlueLightHazard, 0, 0, true,
     [](int fw) {
         // The count drops at 1210: the two exposure rows go and the TLCI row comes, so 53 becomes
         // 52. At 1220 the two exposure rows return and make it 54.
         return fw < 1120 ? 50 : fw < 1203 ? 51 : fw < 1210 ? 53 : fw < 1220 ? 52 : 54;
     }},
    {InstrumentKind::BlueLightHazardFlicker, 0, 0, true,
     [](int fw) {
         // The same exchange at 1210 turns 55 into 54, and the two rows that return at 1220 make
         // 56. There is no step at 1203, because this kind has no Ebi and Aop rows.
         return fw < 1120 ? 54 : fw < 1210 ? 55 : fw < 1220 ? 54 : 56;
     }},
    {InstrumentKind::Flicker, 0, 0, true, [](int fw) { return fw < 1210   ? 51
                                                              : fw < 1220 ? 52
                                                                          : 54; }},
    {InstrumentKind::Flash, 60, 61, true},
    {InstrumentKind::Luminance, 47, 48, true},
    {InstrumentKind::MultiGeometry, 51, 52, true},
    {InstrumentKind::MultiPointIlluminance, 63, 64, true},
    {InstrumentKind::Colour, 23, 23, true},
    {InstrumentKind::PlantLighting, 0, 0, true,
     [](int fw) {
         // No step at 1220 for this kind: 1210, 1219 and 1220 all expect 68 rows.
         return fw < 1120 ? 55 : fw < 1203 ? 61 : fw < 1210 ? 63 : 68;
     }},
    {InstrumentKind::PlantTm30, 0, 0, true, [](int fw) { return fw < 1120   ? 57
                                                                : fw < 1210 ? 63
                                                                            : 71; }},
    {InstrumentKind::PlantTm30Flicker, 0, 0, true,
     [](int fw) {
         return fw < 1120 ? 64 : fw < 1210 ? 71 : fw < 1220 ? 77 : 79;
     }},
    {InstrumentKind::UVIrradiance, 0, 0, true, nullptr,
     [](InstrumentType code, int fw) { return code != 8 && code != 108 ? 18
                                              : fw < 1210              ? 56
                                                                       : 57; }},
    {InstrumentKind::TransmittanceReflectance, 48, 48, true},
    {InstrumentKind::MultiFunction, 0, 0, true, [](int fw) { return fw < 1120   ? 74
                                                                    : fw < 1210 ? 75
                                                                                : 83; }},
    {InstrumentKind::BandRatio, 0, 0, true, [](int fw) { return fw < 1120   ? 69
                                                                : fw < 1210 ? 70
                                                                            : 71; }},
    {InstrumentKind::InfraredBands, 16, 16, true},
    {InstrumentKind::InfraredCustomBand, 12, 12, true},
    {InstrumentKind::TransmittanceColour, 30, 30, true},
    {InstrumentKind::Absorbance, 24, 24, true},
    {InstrumentKind::CLuxFlicker, 55, 55, true},
    {InstrumentKind::PlantDli, 64, 64, true},
    {InstrumentKind::UVEnergy, 24, 24, true},
    {InstrumentKind::Melanopic, 83, 83, true},
    {InstrumentKind::InfraredFlicker, 18, 18, true},
};

// Each step together with the version just below it: 1120, 1203, 1210 and 1220. A table that
// changes at another version needs both sides of that step added here, or the change goes
// untested.
const int Firmwares[] = {1119, 1120, 1202, 1203, 1209, 1210, 1219, 1220};

struct SweptTable {
    // Neither 0 nor 1, the two results that the tests expect, so a result that was never assigned
    // cannot pass for either.
    int result = -1;
    std::vector<CString> names, formats, titles, status, marks, electrical;
};

SweptTable Build(InstrumentType typeCode, int language, int withValues, const CSpectDataInfo* record)
{
    SweptTable t;
    // BuildParameterTable fills the formats before the names, while this struct lists the names
    // first. Both are vectors of the same type, so the order has to be checked by eye.
    t.result = BuildParameterTable(t.formats, t.names, typeCode, language, t.titles, t.status, t.marks, t.electrical,
                                   withValues, record);
    return t;
}

// Gives null for a kind that is not listed, which the tests below use to tell kinds with a table
// from those without. The pointer refers to the static array and stays valid.
const KindExpectation* ExpectationOf(InstrumentKind kind)
{
    for (const KindExpectation& e : KindsWithTables) {
        if (e.kind == kind)
            return &e;
    }
    return nullptr;
}

}  // namespace

TEST(KindSweep, NamesFormatsValuesAndCellsAgreeForEveryCodeFirmwareAndLanguage)
{
    for (const KindExpectation& expected : KindsWithTables) {
        for (InstrumentType code : TypeCodesOfKind(expected.kind)) {
            for (int firmware : Firmwares) {
                SCOPED_TRACE(testing::Message()
                             << KindName(expected.kind) << " code " << code << " firmware " << firmware);
                CSpectDataInfo record = TaggedRecord();
                // The record carries the same code that is passed to the builders, so that both
                // sources agree on the kind.
                record.TypeCode = code;
                record.Ver = firmware;
                // For example, UVIrradiance at 1210 expects 57 rows for code 8 but 18 for a code
                // other than 8 and 108, whereas Illuminance has no function and takes 48 from the
                // plain counts.
                const size_t rows = expected.rowsOfCodeAt != nullptr ? expected.rowsOfCodeAt(code, firmware)
                                    : expected.rowsAt != nullptr     ? expected.rowsAt(firmware)
                                    : firmware >= 1210               ? expected.rowsFrom1210
                                                                     : expected.rowsBelow1210;

                // Declared outside the language loop: the first language fills both lists and the
                // later ones are compared with them.
                std::vector<CString> valueTexts;
                std::vector<CString> formats;
                for (int language : {0, 1, 2}) {
                    SCOPED_TRACE(testing::Message() << "language " << language);
                    // The same table twice, without and with values. The plain labels are needed
                    // to cut the values out of the combined texts.
                    const SweptTable labels = Build(code, language, 0, &record);
                    const SweptTable values = Build(code, language, 1, &record);
                    ASSERT_EQ(labels.result, 1);
                    ASSERT_EQ(values.result, 1);
                    // The size checks are fatal because the loop below indexes both lists up to
                    // rows.
                    ASSERT_EQ(labels.names.size(), rows);
                    ASSERT_EQ(labels.formats.size(), rows);
                    // Tables start with the test time and end with the test date, the two texts
                    // among the numbers, so both ends have "%s".
                    EXPECT_EQ(labels.formats.front(), CString(u"%s"));
                    EXPECT_EQ(labels.formats.back(), CString(u"%s"));
                    EXPECT_EQ(values.formats, labels.formats);
                    if (formats.empty())
                        formats = labels.formats;
                    EXPECT_EQ(labels.formats, formats) << "formats do not depend on the language";

                    ASSERT_EQ(values.names.size(), rows);
                    std::vector<CString> texts;
                    for (size_t i = 0; i < rows; ++i) {
                        // With values, a name is the label, ": " and the value. For "E(lx):
                        // 523.40" the prefix "E(lx): " is seven characters long, and what follows,
                        // "523.40", is kept as the value text.
                        const CString prefix = labels.names[i] + CString(u": ");
                        ASSERT_EQ(values.names[i].Left(prefix.GetLength()), prefix) << "row " << i;
                        texts.push_back(values.names[i].Mid(prefix.GetLength()));
                    }
                    // Only the first language finds the list empty; from then on the comparison
                    // below is between languages.
                    if (valueTexts.empty())
                        valueTexts = texts;
                    EXPECT_EQ(texts, valueTexts) << "values do not depend on the language";
                }
                // The time and date of the tagged record. Finding them at the two ends shows that
                // the values were not shifted against their labels.
                EXPECT_EQ(valueTexts.front(), CString(u"09:30:05"));
                EXPECT_EQ(valueTexts.back(), CString(u"2024-05-17"));

                std::vector<CString> cells;
                // Uses the formats collected above, so that the table and the cells print with the
                // same precision.
                const int cellResult = FormatRecordCells(cells, code, record, formats);
                if (expected.hasCells) {
                    EXPECT_EQ(cellResult, 1);
                    ASSERT_EQ(cells.size(), rows + 1);
                    EXPECT_EQ(cells[0], CString(u"BC-0001"));
                    // The cells after the bar code must equal the value texts of the table, which
                    // ties the two separate ways of formatting a record together. The size check
                    // above keeps std::equal within both lists.
                    EXPECT_TRUE(std::equal(valueTexts.begin(), valueTexts.end(), cells.begin() + 1));
                } else {
                    EXPECT_EQ(cellResult, 0);
                    EXPECT_EQ(cells, std::vector<CString>{CString(u"BC-0001")});
                }
            }
        }
    }
}

// A kind joins the sweep when it gets a table; until then its codes build
// only the common sections.
TEST(KindSweep, KindsWithoutTableGiveNoRows)
{
    const CSpectDataInfo record = TaggedRecord();
    // The enumerators are taken as running from 1 up to and including the count, hence the <=.
    for (int k = 1; k <= kInstrumentKindCount; ++k) {
        const auto kind = static_cast<InstrumentKind>(k);
        // Kinds with a table are covered by the sweep above. Adding a kind to KindsWithTables
        // therefore takes it out of this test.
        if (ExpectationOf(kind) != nullptr)
            continue;
        for (InstrumentType code : TypeCodesOfKind(kind)) {
            SCOPED_TRACE(testing::Message() << KindName(kind) << " code " << code);
            const SweptTable t = Build(code, 1, 1, &record);
            EXPECT_EQ(t.result, 0);
            EXPECT_TRUE(t.names.empty());
            EXPECT_TRUE(t.formats.empty());
            // The four section titles are written even though the result is 0 and there are no
            // rows.
            EXPECT_EQ(t.titles.size(), 4u);
        }
    }
}

TEST(KindSweep, CodesWithoutKindGiveCommonSectionsOnlyAndBarCodeCell)
{
    CSpectDataInfo record = TaggedRecord();
    // These four fields supply the status lines checked below, which are built with their values.
    record.SysType = u"VENK-470X";
    record.SN = 4711;
    record.WaveStart = 380;
    record.WaveEnd = 1080;
    // Negative, very large and unassigned codes in between; none of them belongs to a kind.
    for (InstrumentType code : {-1, 17, 24, 32, 213, 222, 304, 502, 505, 606, 100000}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        record.TypeCode = code;
        const SweptTable t = Build(code, 1, 1, &record);
        EXPECT_EQ(t.result, 0);
        EXPECT_TRUE(t.names.empty());
        EXPECT_TRUE(t.formats.empty());
        EXPECT_EQ(t.titles, (std::vector<CString>{u"Test Parameter", u"Instrument Status", u"Product Mark",
                                                  u"Electrical Parameter"}));
        // Values follow the labels as in the tables, so a code without a kind still describes the
        // instrument.
        EXPECT_EQ(t.status, (std::vector<CString>{u"Type: VENK-470X", u"SN: 4711", u"Start Wave(nm): 380",
                                                  u"End Wave(nm): 1080"}));
        EXPECT_EQ(t.marks.size(), 5u);
        EXPECT_EQ(t.electrical.size(), 4u);

        // The old entry must disappear even for an unknown code. The two formats passed along are
        // not used, since there are no rows to print.
        std::vector<CString> cells{u"stale"};
        EXPECT_EQ(FormatRecordCells(cells, code, record, {u"%s", u"%.2f"}), 0);
        EXPECT_EQ(cells, std::vector<CString>{CString(u"BC-0001")});
    }
}

// The spectral CSV export writes one header name per row and one cell per
// row after the bar code, so every type code must give one cell more than it
// gives names, at every firmware step, in every measuring mode and, for the
// sample kind, with either sample-mode option. Kinds listed above whose row
// cells are not built yet (the six-hundred-series work still has to switch
// them on through hasCells) are the only ones left out; codes without a kind
// give no names and the bar code alone.
TEST(KindSweep, CellCountIsNameCountPlusOneForEveryTypeCode)
{
    // Codes well outside the assigned range first, then each code from 0 to 700, whether it has a
    // kind or not.
    std::vector<InstrumentType> codes{-1, 1000, 100000};
    for (InstrumentType code = 0; code <= 700; ++code)
        codes.push_back(code);
    // One record serves the whole sweep. The four fields that vary are set again before each
    // build, so nothing carries over from the previous combination.
    CSpectDataInfo record = TaggedRecord();
    for (InstrumentType code : codes) {
        const InstrumentKind kind = KindOfType(code);
        const KindExpectation* expected = ExpectationOf(kind);
        // Only a listed kind without cells is skipped. A kind that is not listed stays in and must
        // give no names and one cell.
        if (expected != nullptr && !expected->hasCells)
            continue;
        const bool hasKind = kind != InstrumentKind::None;
        // Without a kind there are no rows that could move, so one firmware and one mode are
        // enough. With a kind, eight firmware versions and four modes make 32 builds per code.
        const std::vector<int> firmwares =
            hasKind ? std::vector<int>(std::begin(Firmwares), std::end(Firmwares)) : std::vector<int>{1210};
        const std::vector<int> modes = hasKind ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0};
        // This doubles the builds for the one kind that has the option; the others run with 0.
        const std::vector<int> sampleModes =
            kind == InstrumentKind::TransmittanceReflectance ? std::vector<int>{0, 1} : std::vector<int>{0};
        for (int sampleMode : sampleModes) {
            for (int firmware : firmwares) {
                for (int mode : modes) {
                    record.TypeCode = code;
                    record.Ver = firmware;
                    record.TestType = mode;
                    record.SampleModeOption = sampleMode;
                    // Names and formats come from the same build, so the row of cells cannot end
                    // early for lack of formats, and a difference in count points to the rows
                    // themselves.
                    const SweptTable t = Build(code, 1, 0, &record);
                    std::vector<CString> cells;
                    // The return value is not checked, because it is 0 for codes without a kind
                    // and 1 for those with cells; the count below holds for both.
                    FormatRecordCells(cells, code, record, t.formats);
                    // Not fatal, so one run reports each combination that disagrees, and the
                    // message names it.
                    EXPECT_EQ(cells.size(), t.names.size() + 1) << "code " << code << " firmware " << firmware
                                                                << " mode " << mode << " sample mode " << sampleMode;
                }
            }
        }
    }
}
