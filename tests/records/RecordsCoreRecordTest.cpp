// The measurement record: initial values, field registry, copies.
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// Gives every registry field of the record a value derived from `seed` and
// the field's position, different from its initial value and from other seeds.
void FillAll(CSpectDataInfo& r, int seed)
{
    // Numbering starts at 1, so with seed 1 the first field's base is 1001 and with seed 2 it is
    // 2001. Two seeds cannot give the same base while the registry has fewer than 1000 entries.
    int n = 0;
    for (const RecordField& f : RecordFields()) {
        ++n;
        const int base = seed * 1000 + n;
        // Ref yields a pointer or a span into the record. The visitor takes it by value, yet its
        // writes still land in `r`. The last branch takes what the four tests above it leave over,
        // which is the byte arrays.
        std::visit(
            [&](auto ref) {
                using T = decltype(ref);
                if constexpr (std::is_same_v<T, int*>) {
                    *ref = base;
                } else if constexpr (std::is_same_v<T, float*>) {
                    *ref = static_cast<float>(base) + 0.25f;
                } else if constexpr (std::is_same_v<T, CString*>) {
                    // The name goes through a std::string because Format's %s needs a terminated
                    // text. The temporary lives until the end of the full expression, so the
                    // pointer stays valid during the call.
                    ref->Format(u"%s-%d", std::string(f.name).c_str(), seed);
                } else if constexpr (std::is_same_v<T, std::span<float>>) {
                    for (std::size_t i = 0; i < ref.size(); ++i) {
                        // Steps of 0.5 make a float array rise strictly with its index. The
                        // CopyRecord test below relies on this when it expects the peak at the
                        // last element of the wavelength range.
                        ref[i] = static_cast<float>(base) + static_cast<float>(i) * 0.5f;
                    }
                } else {
                    for (std::size_t i = 0; i < ref.size(); ++i) {
                        // The cast keeps the low eight bits, so a sum of 282 is stored as 26.
                        // Within one array, neighbouring bytes still differ.
                        ref[i] = static_cast<BYTE>(seed * 7 + n + static_cast<int>(i) + 1);
                    }
                }
            },
            f.Ref(r));
    }
    // The two polygons are not registry fields, so the loop above does not reach them. They get
    // different lengths, two points and one, so that a mix-up between them shows in a comparison.
    r.GamutTest = {{seed + 0.5, 1.0}, {2.0, seed + 0.25}};
    r.GamutRef = {{seed + 0.75, -1.0}};
}

// Compares two records field by field through the registry, then the parts the registry does not
// cover. EXPECT rather than ASSERT lets one run report each differing field, and `what` tells
// which of several comparisons failed.
void ExpectSameRecord(const CSpectDataInfo& a, const CSpectDataInfo& b, const std::string& what)
{
    for (const RecordField& f : RecordFields()) {
        EXPECT_TRUE(FieldEquals(f, a, b)) << what << ": " << f.name;
    }
    EXPECT_EQ(a.GamutTest, b.GamutTest) << what;
    EXPECT_EQ(a.GamutRef, b.GamutRef) << what;
    // The registry describes ModelBytes with a count of 10, so the element at index 10 lies
    // outside what FieldEquals looks at and needs its own comparison.
    EXPECT_EQ(a.ModelBytes[10], b.ModelBytes[10]) << what;
}

TEST(SpectDataInfo, NewRecordHoldsTheInitialValues)
{
    const CSpectDataInfo r;
    // These fields start with something other than zero. The loop skips them and the checks after
    // it pin their exact values. A new field with a non-zero initial value needs an entry here and
    // a check below.
    const std::set<std::string> nonZero = {"IntegTime", "WaveStartF", "WaveEndF", "WaveStart", "WaveEnd", "Checked"};
    for (const RecordField& f : RecordFields()) {
        if (nonZero.count(std::string(f.name))) {
            continue;
        }
        std::visit(
            [&](auto ref) {
                using T = decltype(ref);
                // The record is const, so Ref yields pointers and spans to const. Texts must be
                // picked out before the general pointer branch, which compares the pointed-to
                // value with 0 and is meant for numbers.
                if constexpr (std::is_same_v<T, const CString*>) {
                    EXPECT_TRUE(ref->IsEmpty()) << f.name;
                } else if constexpr (std::is_pointer_v<T>) {
                    EXPECT_EQ(*ref, 0) << f.name;
                } else {
                    for (auto v : ref) {
                        // ASSERT returns from the lambda only. It ends the check of this array at
                        // its first non-zero element, and the outer loop still goes on to the next
                        // field.
                        ASSERT_EQ(v, 0) << f.name;
                    }
                }
            },
            f.Ref(r));
    }
    EXPECT_EQ(r.IntegTime, 10.0f);
    EXPECT_EQ(r.WaveStartF, 380.0f);
    EXPECT_EQ(r.WaveEndF, 780.0f);
    EXPECT_EQ(r.WaveStart, 380);
    EXPECT_EQ(r.WaveEnd, 780);
    EXPECT_EQ(r.Checked, 1);
    EXPECT_EQ(r.ModelBytes[10], 0);
    EXPECT_TRUE(r.GamutTest.empty());
    EXPECT_TRUE(r.GamutRef.empty());
    EXPECT_EQ(r.Tm30Calc.Get(), nullptr);
}

// The database's columns, as its table stores them; every one but Erfr (which
// repeats PPE) names a registry field of that type.
TEST(RecordFields, EveryDatabaseColumnNamesAFieldOfItsType)
{
    // What a column demands of its registry field: the exact name, the type and the number of
    // elements, which is 1 for a single value.
    struct Column {
        const char* name;
        FieldType type;
        std::size_t count;
    };
    constexpr FieldType I = FieldType::Int, F = FieldType::Float, S = FieldType::Text;
    const Column ints[] = {{"ID", I, 1}, {"WaveStart", I, 1}, {"WaveEnd", I, 1},
                           {"SN", I, 1}, {"TestType", I, 1},  {"Ver", I, 1}};
    const Column texts[] = {{"Humi", S, 1},     {"Manu", S, 1},        {"Operator", S, 1}, {"TestDate", S, 1},
                            {"TestTime", S, 1}, {"Temperature", S, 1}, {"Model", S, 1},    {"Remark", S, 1},
                            {"BarCode", S, 1},  {"SysType", S, 1}};
    // The array columns must match in length too. The 901 elements of Spect1nmData bound the
    // wavelength ranges in the copy tests below, where the last valid index is 900.
    const Column blobs[] = {{"Ri", FieldType::FloatArray, 15},
                            {"FlickerData", FieldType::FloatArray, 400},
                            {"Spect1nmData", FieldType::FloatArray, 901}};
    const char* floats[] = {"Lx",
                            "L",
                            "Efc",
                            "Fl",
                            "Ee",
                            "Le",
                            "Ebh",
                            "RRatio",
                            "GRatio",
                            "BRatio",
                            "CCT",
                            "PeakWave",
                            "HalfWidth",
                            "x",
                            "y",
                            "u",
                            "v",
                            "u2",
                            "v2",
                            "DominantWave",
                            "Purity",
                            "Duv",
                            "Ra",
                            "CentreWave",
                            "CentroidWave",
                            "Sdcm",
                            "Flux",
                            "Efficiency",
                            "RadiaFlux",
                            "Intensity",
                            "RadiaIntensity",
                            "PhotonNum",
                            "fX",
                            "fY",
                            "fZ",
                            "fTlci",
                            "IntegTime",
                            "VPeak",
                            "VDark",
                            "VDarkDAC",
                            "SignalP",
                            "Voltage",
                            "Current",
                            "Power",
                            "Pf",
                            "SP",
                            "Rf",
                            "Rg",
                            "Eb",
                            "Ey",
                            "Er",
                            "ErbRatio",
                            "PAR",
                            "PPFD",
                            "YPFD",
                            "EchA",
                            "EchB",
                            "Ep",
                            "Freq",
                            "MD",
                            "fPF",
                            "FI",
                            "ESuv",
                            "Euvc",
                            "Euvb",
                            "Euva",
                            "Euv",
                            "Eg",
                            "Eir",
                            "Transmittance",
                            "Absorptivity",
                            "T_UV",
                            "T_G",
                            "T_B",
                            "T_R",
                            "T_IR",
                            "CustomTransmittance",
                            "CustomAbsorptivity",
                            "CIE_L",
                            "CIE_a",
                            "CIE_b",
                            "CIE_C",
                            "CIE_H",
                            "Red",
                            "Green",
                            "Blue",
                            "CutOffWave",
                            "B_Tmax",
                            "B_Rg",
                            "Ebi",
                            "Bek",
                            "PPFD_UV",
                            "PPFD_B",
                            "PPFD_G",
                            "PPFD_R",
                            "PPFD_FR",
                            "PPFD_IR",
                            "Kppfv",
                            "PPE",
                            "EREG",
                            "EBEG",
                            "Eir1",
                            "Eir2",
                            "Ese",
                            "Erc",
                            "Erce",
                            "Ec12",
                            "Erg",
                            "Ebg",
                            "Ircp",
                            "CLa",
                            "CS",
                            "EML",
                            "Eeml",
                            "Gp",
                            "DLI",
                            "CLI",
                            "EmlRatio",
                            "EdiLx",
                            "CQS",
                            "SSI",
                            "x10",
                            "y10",
                            "C_LUX",
                            "CPFD",
                            "CPFD_UV",
                            "CPFD_B",
                            "CPFD_G",
                            "CPFD_R"};

    // The groups are joined into one list so that a single loop checks them. The plain float
    // columns are listed by name only, and get their type and a count of 1 here.
    std::vector<Column> all(std::begin(ints), std::end(ints));
    all.insert(all.end(), std::begin(texts), std::end(texts));
    all.insert(all.end(), std::begin(blobs), std::end(blobs));
    for (const char* name : floats) {
        all.push_back({name, F, 1});
    }
    // The sum is 6 integers, 10 texts, 3 arrays and 129 floats. It guards the lists above against
    // a dropped line, which the loop alone would not notice.
    EXPECT_EQ(all.size(), 148u);  // 149 columns less Erfr
    for (const Column& c : all) {
        const RecordField* f = FindRecordField(c.name);
        // This has to be an ASSERT, since the lines after it dereference the pointer. An unknown
        // name makes FindRecordField return null.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->type, c.type) << c.name;
        EXPECT_EQ(f->count, c.count) << c.name;
    }
    EXPECT_EQ(FindRecordField("Erfr"), nullptr);
    // The lookup is case-sensitive: "Lx" is a field and "lx" is not. Names such as "Eb" and "EBEG"
    // must therefore be spelled exactly as registered.
    EXPECT_EQ(FindRecordField("lx"), nullptr);
}

TEST(RecordFields, NamesAreUniqueAndRefsReachTheRecord)
{
    std::set<std::string_view> names;
    for (const RecordField& f : RecordFields()) {
        // insert reports false in `second` when the name is already in the set, so a duplicate
        // fails under its own name.
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
    }
    // Writes through the refs and then reads the members directly, which shows that a ref aliases
    // the record and is not a copy. std::get throws if the variant holds another type, so each
    // line also pins the kind of its field.
    CSpectDataInfo r;
    *std::get<float*>(FindRecordField("Lx")->Ref(r)) = 123.5f;
    std::get<std::span<BYTE>>(FindRecordField("ModelBytes")->Ref(r))[9] = 'Z';
    *std::get<CString*>(FindRecordField("Humi")->Ref(r)) = u"55";
    EXPECT_EQ(r.Lx, 123.5f);
    EXPECT_EQ(r.ModelBytes[9], 'Z');
    // Humi is stored in the nested Mark object, so a field name in the registry need not be a
    // direct member of the record.
    EXPECT_EQ(r.Mark.m_humidity, CString(u"55"));
    EXPECT_EQ(FindRecordField("ModelBytes")->count, 10u);
    EXPECT_EQ(FindRecordField("DateText")->count, 11u);
    EXPECT_EQ(FindRecordField("TimeText")->count, 9u);
    EXPECT_EQ(FindRecordField("HeaderBytes")->count, 24u);
}

TEST(RecordFields, FloatsCompareBitForBit)
{
    CSpectDataInfo a, b;
    const RecordField& lx = *FindRecordField("Lx");
    // The two zeros are equal under the == operator but differ in the sign bit. FieldEquals has to
    // tell them apart, and after CopyField both records must hold the same bits.
    a.Lx = 0.0f;
    b.Lx = -0.0f;
    EXPECT_FALSE(FieldEquals(lx, a, b));
    CopyField(lx, a, b);
    EXPECT_TRUE(FieldEquals(lx, a, b));
}

// One peak scenario. Spectrum elements not listed in `values` stay 0, and `expected` is the
// SpectPeak of the destination after the copy.
struct PeakCase {
    const char* what;
    int waveStart, waveEnd;
    std::vector<std::pair<int, float>> values;  // index, value
    float expected;
};

TEST(SpectDataInfo, CopyRecordRecomputesSpectPeak)
{
    // Element i stands for WaveStart + i nm, so 380 to 480 covers indices 0 to 100 and the 9.0 at
    // index 101 does not count. The end is also held to the array's last index, 900. A peak of
    // exactly 0 becomes 1, while a negative one is kept, as the -1 case shows.
    const PeakCase cases[] = {
        {"all zero", 380, 780, {}, 1.0f},
        {"peak inside the range", 380, 780, {{100, 5.0f}, {400, 4.0f}}, 5.0f},
        {"last element of the range counts", 380, 480, {{100, 6.0f}}, 6.0f},
        {"beyond the range ignored", 380, 480, {{50, 2.0f}, {101, 9.0f}}, 2.0f},
        {"reversed range: element 0 only", 780, 380, {{0, 3.0f}, {1, 7.0f}}, 3.0f},
        {"negative element 0 alone", 780, 380, {{0, -1.0f}}, -1.0f},
        {"range wider than the array", 380, 5000, {{900, 4.0f}}, 4.0f},
    };
    for (const PeakCase& c : cases) {
        CSpectDataInfo src, dst;
        src.WaveStart = c.waveStart;
        src.WaveEnd = c.waveEnd;
        for (auto [i, v] : c.values) {
            src.Spect1nmData[i] = v;
        }
        // A value that no case expects. If CopyRecord carried the source's SpectPeak over instead
        // of computing it from the spectrum, 77 would turn up in the destination.
        src.SpectPeak = 77.0f;
        CSpectDataInfo::CopyRecord(dst, src);
        EXPECT_EQ(dst.SpectPeak, c.expected) << c.what;
    }
}

TEST(SpectDataInfo, CopyRecordCopiesTheTestAndKeepsTheDestinationsOwn)
{
    CSpectDataInfo src, dst;
    // Different seeds make source and destination differ, so for each field the result shows which
    // side it came from.
    FillAll(src, 1);
    FillAll(dst, 2);
    // FillAll has put its own numbers into the wavelength limits. They are set back to a real
    // range, 780 - 380 = 400, so that the peak search ends at index 400.
    src.WaveStart = 380;
    src.WaveEnd = 780;
    const CSpectDataInfo before = dst;

    CSpectDataInfo::CopyRecord(dst, src);

    // The fields the destination keeps. Six of them are the texts of the product mark, which is
    // why the whole Mark is compared with `before` further down.
    const std::set<std::string> kept = {"LoadAccepted", "Spect5nmData", "Model", "Manu",
                                        "Operator",     "Temperature",  "Humi",  "Remark"};
    for (const RecordField& f : RecordFields()) {
        const std::string name(f.name);
        // SpectPeak matches neither side, because CopyRecord computes it anew. It is checked at
        // the end of the test.
        if (name == "SpectPeak") {
            continue;
        }
        if (kept.count(name)) {
            EXPECT_TRUE(FieldEquals(f, dst, before)) << "should keep " << name;
        } else {
            EXPECT_TRUE(FieldEquals(f, dst, src)) << "should copy " << name;
        }
    }
    EXPECT_EQ(dst.Gp, src.Gp);
    EXPECT_EQ(dst.PhotonNum, src.PhotonNum);
    EXPECT_EQ(dst.Mark, before.Mark);
    // The polygons belong to neither group of the loop, since the registry does not list them.
    // CopyRecord leaves the destination's own in place.
    EXPECT_EQ(dst.GamutTest, before.GamutTest);
    EXPECT_EQ(dst.GamutRef, before.GamutRef);
    // The filled spectrum rises with the index, so its peak is the range's last element.
    EXPECT_EQ(dst.SpectPeak, src.Spect1nmData[400]);
}

// One copy window. Indices count from the source's waveStart, so the same wavelength has a
// different index in each case.
struct PhotonCase {
    const char* what;
    int waveStart, waveEnd;
    int firstCopied, lastCopied;  // element indices; first > last: none
};

TEST(SpectDataInfo, CopyRecordCopiesThePhotonSpectrumWithin300To950nm)
{
    // The window runs from 300 - waveStart to 950 - waveStart, held to the measured range and to
    // the array. For 250-780 that is 50 to 530. For 20-2000 it would be 280 to 930, but the array
    // ends at 900. A start of 960 puts the upper end below 0, so nothing is copied.
    const PhotonCase cases[] = {
        {"380-780", 380, 780, 0, 400},
        {"380-1080 stops at 950 nm", 380, 1080, 0, 570},
        {"250-780 starts at 300 nm", 250, 780, 50, 530},
        {"start far below: never past the array", 20, 2000, 280, 900},
        {"start above 950 nm", 960, 1200, 1, 0},
        {"reversed range", 780, 380, 1, 0},
    };
    for (const PhotonCase& c : cases) {
        // Drawn source and destination; then a never-drawn source, whose
        // photon values read 0 in the copied window.
        for (const bool sourceDrawn : {true, false}) {
            CSpectDataInfo src, dst;
            for (int i = 0; i < kSpect1nmSize; ++i) {
                // Values start at 1, so a drawn element is never mistaken for the 0 that a
                // never-drawn source reads.
                if (sourceDrawn)
                    src.PhotonSpectrum[i] = static_cast<float>(i + 1);
                // The -1 marks elements the copy did not touch. Outside the window it must
                // survive, and inside it must be replaced even when the source has only zeros to
                // give.
                dst.PhotonSpectrum[i] = -1.0f;
            }
            src.WaveStart = c.waveStart;
            src.WaveEnd = c.waveEnd;
            CSpectDataInfo::CopyRecord(dst, src);
            // Through a const reference only const members can be called, so reading the elements
            // here cannot create photon values in `dst`.
            const CSpectDataInfo& copied = dst;
            for (int i = 0; i < kSpect1nmSize; ++i) {
                const bool inWindow = i >= c.firstCopied && i <= c.lastCopied;
                const float expected = !inWindow ? -1.0f : sourceDrawn ? static_cast<float>(i + 1) : 0.0f;
                ASSERT_EQ(copied.PhotonSpectrum[i], expected)
                    << c.what << (sourceDrawn ? "" : ", never drawn") << " at " << i;
            }
        }
    }
}

// A listed record holds photon values only when it was drawn: copies of a
// never-drawn record hold none, also when copied into a drawn one whose
// values lay inside the copied window.
TEST(SpectDataInfo, CopiesOfANeverDrawnRecordHoldNoPhotonValues)
{
    CSpectDataInfo loaded;
    // Gives the record a measured value, so the last check can show that the spectrum travels
    // through both copies although the photon values do not.
    loaded.Spect1nmData[10] = 3.0f;
    CSpectDataInfo current;
    // Indices 0 to 400 are exactly the window of the initial range 380 to 780. The copy thus
    // replaces each value set here, and nothing is left that would justify HasValues.
    for (int i = 0; i <= 400; ++i)
        current.PhotonSpectrum[i] = 1.0f;

    CSpectDataInfo::CopyRecord(current, loaded);
    const CSpectDataInfo listed = current;

    EXPECT_FALSE(current.PhotonSpectrum.HasValues());
    EXPECT_FALSE(listed.PhotonSpectrum.HasValues());
    EXPECT_FALSE(CSpectDataInfo(loaded).PhotonSpectrum.HasValues());
    EXPECT_EQ(3.0f, listed.Spect1nmData[10]);
}

TEST(SpectDataInfo, CopyRecordIdentityGivesTheInstrumentAndNothingMeasured)
{
    CSpectDataInfo src;
    FillAll(src, 3);
    // A source peak of 0 must arrive as 1, as with CopyRecord. The second call below shows that
    // any other peak, here 2.5, is taken over as it is and not computed from the spectrum.
    src.SpectPeak = 0.0f;
    CSpectDataInfo dst;
    // An untouched record is the yardstick for the fields that must not be copied, so their
    // non-zero initial values, such as IntegTime, are compared correctly.
    const CSpectDataInfo empty;

    CSpectDataInfo::CopyRecordIdentity(dst, src);

    const std::set<std::string> copied = {"TypeCode", "ModelBytes", "SysType",   "Ver",    "TestType",
                                          "SN",       "ID",         "WaveStart", "WaveEnd"};
    for (const RecordField& f : RecordFields()) {
        const std::string name(f.name);
        if (name == "SpectPeak") {
            continue;
        }
        EXPECT_TRUE(FieldEquals(f, dst, copied.count(name) ? src : empty)) << name;
    }
    EXPECT_EQ(dst.SpectPeak, 1.0f);

    src.SpectPeak = 2.5f;
    CSpectDataInfo::CopyRecordIdentity(dst, src);
    EXPECT_EQ(dst.SpectPeak, 2.5f);
}

TEST(SpectDataInfo, CopiesKeepEveryFieldAlsoInAGrowingContainer)
{
    std::vector<CSpectDataInfo> records;
    for (int seed = 1; seed <= 40; ++seed) {
        CSpectDataInfo r;
        FillAll(r, seed);
        records.push_back(r);  // reallocates several times
    }
    // The expected record is built again from its seed instead of being kept from the first loop.
    // It shares nothing with the stored copies, so storage shared by mistake between elements
    // would show up.
    for (int seed = 1; seed <= 40; ++seed) {
        CSpectDataInfo expected;
        FillAll(expected, seed);
        ExpectSameRecord(records[seed - 1], expected, "element " + std::to_string(seed));
    }

    CSpectDataInfo assigned;
    // Assignment onto an existing record and construction from one are separate operations in C++,
    // so each gets its own check.
    assigned = records[5];
    ExpectSameRecord(assigned, records[5], "assignment");
    const CSpectDataInfo constructed(records[6]);
    ExpectSameRecord(constructed, records[6], "copy construction");
}

TEST(SpectDataInfo, ClearGamutPolygonsEmptiesBothAndNothingElse)
{
    CSpectDataInfo r;
    FillAll(r, 4);
    // The snapshot is taken while both polygons hold points. The registry does not list them, so
    // the loop can demand equality for each of its fields even after the clearing.
    const CSpectDataInfo before = r;
    r.ClearGamutPolygons();
    EXPECT_TRUE(r.GamutTest.empty());
    EXPECT_TRUE(r.GamutRef.empty());
    for (const RecordField& f : RecordFields()) {
        EXPECT_TRUE(FieldEquals(f, r, before)) << f.name;
    }
}

}  // namespace
