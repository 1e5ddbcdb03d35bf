// Model catalogue and instrument kinds.
#include "records/InstrumentType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pairs a model name with the type code expected for it; the catalogue rows, the matching rules
// and the threaded lookups share it.
struct NameCase {
    const char* name;
    int code;
};

// Every row of the catalogue in match order, as the instrument makers' model
// list gives it; each row's own name must give its own code.
const NameCase kRows[] = {
    {"VENK-470C", 4},    {"VENK-470P", 1},     {"VENK-470S", 2},     {"ZQ-LM-07IR", 2},   {"VENK-470F", 3},
    {"ZQ-LM09", 3},      {"VENK-470FA", 26},   {"VENK-470FL", 26},   {"WBT570340", 26},   {"VENK-470MF", 26},
    {"VENK-470L", 5},    {"TWRL-470L", 5},     {"VENK-470SF", 6},    {"VENK-470B", 7},    {"VENK-470UV", 8},
    {"VENK470UVP", 8},   {"QM-470UVPS", 8},    {"VENK-470BL", 8},    {"VENK-470BF", 9},   {"RAVQ006", 9},
    {"VENK-470Z", 10},   {"QMC-7000U", 10},    {"VENK-470A", 11},    {"VENK-470M", 23},   {"VENK470MU", 23},
    {"VENK470UV", 23},   {"VENK-470I", 12},    {"VENK-470", 0},      {"ZQ-LM-07", 0},     {"VENK-470IR", 0},
    {"VENK-470PW", 14},  {"VENK-470SW", 15},   {"VENK-470FW", 16},   {"VENK-470LW", 18},  {"VENK-470SFW", 19},
    {"VENK-470BW", 20},  {"VENK-470UVW", 21},  {"VENK180UVS", 27},   {"VENK-470UVS", 27}, {"VENK-180UVS", 27},
    {"QZT-180", 27},     {"VENK-470BFW", 22},  {"VENK-470W", 13},    {"VENK470MY", 31},   {"KOLM-4816", 28},
    {"VENK-180C", 104},  {"VENK-180P", 101},   {"VENK-180S", 102},   {"VENK-180F", 103},  {"VENK-180L", 105},
    {"VENK-180SF", 106}, {"VENK-180B", 107},   {"VENK-180UV", 108},  {"VENK-180BF", 109}, {"VENK-180Z", 110},
    {"VENK-180A", 111},  {"VENK-180I", 112},   {"VENK470IRS", 30},   {"VENK470IR", 29},   {"VENK-180W", 113},
    {"VENK-180", 100},   {"RDX-9000C", 204},   {"RDX-9000P", 201},   {"RDX-9000S", 202},  {"RDX-9000F", 203},
    {"RDX-9000L", 205},  {"RDX-9000SF", 206},  {"RDX-9000B", 207},   {"RDX-9000UV", 208}, {"RDX-9000BF", 209},
    {"RDX-9000Z", 210},  {"RDX-9000A", 211},   {"RDX_9000I", 212},   {"RDX_9000W", 213},  {"RDX_9000PW", 214},
    {"RDX_9000SW", 215}, {"RDX_9000FW", 216},  {"RDX_9000CW", 217},  {"RDX_9000LW", 218}, {"RDX_9000SFW", 219},
    {"RDX_9000BW", 220}, {"RDX_9000UVW", 221}, {"RDX_9000BFW", 222}, {"RDX_9000M", 223},  {"RDX-9000", 200},
    {"DVO-SP7C", 304},   {"DVO-SP7P", 301},    {"DVO-SP7S", 302},    {"DVO-SP7F", 303},   {"DVO-SP7L", 305},
    {"DVO-SP7SF", 306},  {"DVO-SP7B", 307},    {"DVO-SP7UV", 308},   {"DVO-SP7BF", 309},  {"DVO-SP7", 300},
    {"DVO-SP7Z", 310},   {"DVO-SP7A", 311},    {"VENK-750", 400},    {"VENK-750T", 401},  {"VENK-760T", 25},
    {"VENK-760", 25},    {"VENK-470T", 25},    {"VENK-770T", 25},    {"RDX-9600", 25},    {"VENK-600", 500},
    {"VENK-600P", 501},  {"EKOLM-600P", 501},  {"KOLM-600P", 501},   {"VENK-600I", 500},  {"KOLM-600I", 500},
    {"KOLM-600", 500},   {"VENK-600F", 503},   {"KOLM-620", 504},    {"KOLM620CV", 505},  {"KOLM-630", 600},
    {"KOLM-610", 600},   {"KOLM-630C", 601},   {"KOLM-610C", 601},   {"KOLM-630P", 602},  {"KOLM-610P", 602},
    {"KOLM-630UV", 603}, {"KOLM-610UV", 603},  {"KOLM-630PR", 604},  {"KOLM-610PR", 604}, {"KOLM-630IR", 605},
    {"KOLM-610IR", 605},
};

// Order matters where one row's name also fits another row. VENK470UVP must give 8, yet its first
// nine characters are VENK470UV, a row that gives 23, so the longer name has to be tried first.
TEST(ModelCatalogue, EveryRowsOwnNameGivesItsCode)
{
    // Guards the table itself: a row dropped from it by accident would otherwise just go untested.
    EXPECT_EQ(std::size(kRows), 126u);
    for (const NameCase& row : kRows)
        EXPECT_EQ(GetInstrumentType(CString(row.name)), row.code) << row.name;
}

// Covers names that are not catalogue rows themselves, grouped by the rule that decides them. Code
// 4 is both the answer for an unknown name and the code of VENK-470C, so a result of 4 alone does
// not tell whether a row matched; the groups therefore pair such names with ones that give another
// code.
TEST(ModelCatalogue, MatchRulesAndOrder)
{
    const NameCase cases[] = {
        // Nothing matches: 4.
        {"", 4},
        {"NOSUCHMODEL", 4},
        {"VENK-47", 4},
        // Whole-name rows ignore letter case, and compare all of a long name.
        {"venk-470c", 4},
        {"Venk-180", 100},
        {"venk-180", 100},
        {"kolm-630ir", 605},
        {"VENK-470CX", 4},
        {"VENK-180 ", 4},
        // A ten-character whole-name row wins over the first-nine rows after it.
        {"VENK470UVP", 8},
        {"venk470uvp", 8},
        // First-nine rows: the first nine characters, any case, anything after.
        {"VENK-470MX", 23},
        {"venk-470m", 23},
        {"VENK-470M-LONGER", 23},
        {"VENK470MU2", 23},
        {"VENK470UVS", 23},
        {"venk470uvs", 23},
        {"VENK470UVQ", 23},
        // Begins rows: case significant, anything may follow.
        {"VENK-180Z", 110},
        {"VENK-180Z1234", 110},
        {"venk-180z1", 4},
        {"VENK-180A7", 111},
        {"RDX-9000Z9", 210},
        {"RDX-9000A_", 211},
        {"DVO-SP7Z0", 310},
        {"DVO-SP7A0", 311},
        {"dvo-sp7a0", 4},
        // The IRS begins row comes before the IR one.
        {"VENK470IR", 29},
        {"VENK470IRX", 29},
        {"VENK470IRS", 30},
        {"VENK470IRSX", 30},
        {"venk470irs", 4},
        // Hyphen against underscore.
        {"RDX_9000M", 223},
        {"RDX-9000M", 4},
        {"RDX-9000I", 4},
        {"RDX_9000", 4},
    };
    // The name is quoted in the message so that an empty name or a trailing space can be seen when
    // a case fails.
    for (const NameCase& c : cases)
        EXPECT_EQ(GetInstrumentType(CString(c.name)), c.code) << '"' << c.name << '"';
}

// Lookups run on the UI thread and the worker threads at once.
TEST(ModelCatalogue, LookupsFromSeveralThreads)
{
    // The names take different ways through the matching: KOLM-630 is compared whole, VENK-180Z9
    // fits a row by its beginning, and x falls through to 4.
    const NameCase names[] = {{"KOLM-630", 600}, {"VENK-180Z9", 110}, {"RDX_9000M", 223}, {"x", 4}};
    std::vector<std::thread> threads;
    for (const NameCase& n : names) {
        // Captures its case by value, so the thread does not depend on the loop variable, which is
        // gone by the next turn.
        threads.emplace_back([n] {
            const CString name(n.name);
            for (int i = 0; i < 2000; ++i) {
                // On failure ASSERT returns from the lambda only, which ends this thread's loop
                // and leaves the others running.
                ASSERT_EQ(GetInstrumentType(name), n.code);
            }
        });
    }
    for (std::thread& t : threads) {
        // Each thread has to be joined before the vector is destroyed, since destroying a joinable
        // std::thread ends the program.
        t.join();
    }
}

// Checks the grouping in both directions against a table written out by hand: from code to kind
// and from kind to its list of codes. A new type code needs an entry here as well as in the code
// under test.
TEST(InstrumentKinds, TypeCodesGroupIntoTwentyNineKinds)
{
    struct KindCase {
        InstrumentKind kind;
        // In the order TypeCodesOfKind lists them, because the vectors are compared element by
        // element.
        std::vector<int> codes;
    };
    using K = InstrumentKind;
    const KindCase kinds[] = {
        {K::Illuminance, {0, 13, 100, 113, 200, 300}},
        {K::PlantLighting, {1, 14, 101, 201, 301, 501}},
        {K::PlantTm30, {2, 15, 102, 202, 302}},
        {K::Flicker, {3, 16, 103, 203, 303, 503}},
        {K::IlluminanceNoTlci, {4, 104, 204}},
        {K::Luminance, {5, 18, 105, 205, 305}},
        {K::PlantTm30Flicker, {6, 19, 106, 206, 306}},
        {K::BlueLightHazard, {7, 20, 107, 207, 307}},
        {K::UVIrradiance, {8, 21, 27, 108, 208, 308}},
        {K::BlueLightHazardFlicker, {9, 22, 109, 209, 309}},
        {K::MultiGeometry, {10, 110, 210, 310}},
        {K::LuminousFlux, {11, 111, 211, 311}},
        {K::IlluminanceIntegerRi, {12, 112, 212, 500}},
        {K::MultiFunction, {23, 223}},
        {K::TransmittanceReflectance, {25}},
        {K::Flash, {26}},
        {K::MultiPointIlluminance, {28}},
        {K::InfraredBands, {29}},
        {K::InfraredCustomBand, {30}},
        {K::BandRatio, {31}},
        {K::Colour, {400}},
        {K::TransmittanceColour, {401}},
        {K::Absorbance, {402}},
        {K::BasicIlluminance, {504, 600}},
        {K::CLuxFlicker, {601}},
        {K::PlantDli, {602}},
        {K::UVEnergy, {603}},
        {K::Melanopic, {604}},
        {K::InfraredFlicker, {605}},
    };
    EXPECT_EQ(std::size(kinds), 29u);
    // Gathers the codes that have a kind, so that the last loop can treat the remaining ones as
    // having none.
    std::set<int> inAKind;
    for (const KindCase& k : kinds) {
        for (int code : k.codes) {
            EXPECT_EQ(KindOfType(code), k.kind) << code;
            inAKind.insert(code);
        }
        const auto listed = TypeCodesOfKind(k.kind);
        // Comparing the whole list also catches a code that the kind lists but the table lacks,
        // which the lookups above would miss.
        EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), k.codes) << KindName(k.kind);
    }
    // Every other code, including those the catalogue yields without a kind
    // (17, 213 to 222, 304, 505), belongs to none.
    for (int code = -2; code <= 700; ++code) {
        if (!inAKind.count(code)) {
            EXPECT_EQ(KindOfType(code), K::None) << code;
        }
    }
}

// Needs no table of its own: it walks the kinds by number and asks the two functions about each
// other, so a code added to just one side is noticed when its kind is visited.
TEST(InstrumentKinds, KindsAndTheirCodeListsAgree)
{
    std::set<int> seen;
    std::set<std::string> names;
    // Counts from 1 because None has no codes and would fail the check for an empty list. The
    // kinds must be numbered up to kInstrumentKindCount without a gap, or the cast would yield a
    // value that is no kind.
    for (int k = 1; k <= kInstrumentKindCount; ++k) {
        const auto kind = static_cast<InstrumentKind>(k);
        const auto codes = TypeCodesOfKind(kind);
        EXPECT_FALSE(codes.empty()) << KindName(kind);
        for (int code : codes) {
            EXPECT_EQ(KindOfType(code), kind) << code;
            // insert reports false for a code that is already present, which means an earlier kind
            // listed it too.
            EXPECT_TRUE(seen.insert(code).second) << "code in two kinds: " << code;
        }
        names.insert(std::string(KindName(kind)));
    }
    // A set drops repeats, so 29 entries mean that no two kinds share a name.
    EXPECT_EQ(names.size(), 29u);
    // The total pins the number of grouped codes, so one that vanished from both the lookup and
    // its list at once would still be noticed.
    EXPECT_EQ(seen.size(), 82u);
    EXPECT_TRUE(TypeCodesOfKind(InstrumentKind::None).empty());
    EXPECT_EQ(KindName(InstrumentKind::MultiGeometry), "MultiGeometry");
}

}  // namespace
