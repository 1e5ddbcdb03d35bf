// Model catalogue and instrument kinds.
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the path from a model name to a type code and from a type code to an instrument kind.
// GetInstrumentType returns the code and also stores it in the shared g_instrumentType, so the
// lookup tests check both results, and one test runs lookups from several threads against that
// shared value. The kind tests then check KindOfType on chosen codes and confirm that it agrees in
// both directions with the lists from TypeCodesOfKind.
struct NameCase {
    const char* name;
    int code;
};

// Every row of the catalogue in match order, as the instrument makers' model
// list gives it; each row's own name must give its own code.
const NameCase kRows[] = {
    {"VENK-470C", 4},    {"VENK-470P", 1},    {"VENK-470S", 2},    {"ZQ-LM-07IR", 2},
    {"VENK-470F", 3},    {"ZQ-LM09", 3},      {"VENK-470FA", 26},  {"VENK-470FL", 26},
    {"WBT570340", 26},   {"VENK-470MF", 26},  {"VENK-470L", 5},    {"TWRL-470L", 5},
    {"VENK-470SF", 6},   {"VENK-470B", 7},    {"VENK-470UV", 8},   {"VENK470UVP", 8},
    {"QM-470UVPS", 8},   {"VENK-470BL", 8},   {"VENK-470BF", 9},   {"RAVQ006", 9},
    {"VENK-470Z", 10},   {"QMC-7000U", 10},   {"VENK-470A", 11},   {"VENK-470M", 23},
    {"VENK470MU", 23},   {"VENK470UV", 23},   {"VENK-470I", 12},   {"VENK-470", 0},
    {"ZQ-LM-07", 0},     {"VENK-470IR", 0},   {"VENK-470PW", 14},  {"VENK-470SW", 15},
    {"VENK-470FW", 16},  {"VENK-470LW", 18},  {"VENK-470SFW", 19}, {"VENK-470BW", 20},
    {"VENK-470UVW", 21}, {"VENK180UVS", 27},  {"VENK-470UVS", 27}, {"VENK-180UVS", 27},
    {"QZT-180", 27},     {"VENK-470BFW", 22}, {"VENK-470W", 13},   {"VENK470MY", 31},
    {"KOLM-4816", 28},   {"VENK-180C", 104},  {"VENK-180P", 101},  {"VENK-180S", 102},
    {"VENK-180F", 103},  {"VENK-180L", 105},  {"VENK-180SF", 106}, {"VENK-180B", 107},
    {"VENK-180UV", 108}, {"VENK-180BF", 109}, {"VENK-180Z", 110},  {"VENK-180A", 111},
    {"VENK-180I", 112},  {"VENK470IRS", 30},  {"VENK470IR", 29},   {"VENK-180W", 113},
    {"VENK-180", 100},   {"RDX-9000C", 204},  {"RDX-9000P", 201},  {"RDX-9000S", 202},
    {"RDX-9000F", 203},  {"RDX-9000L", 205},  {"RDX-9000SF", 206}, {"RDX-9000B", 207},
    {"RDX-9000UV", 208}, {"RDX-9000BF", 209}, {"RDX-9000Z", 210},  {"RDX-9000A", 211},
    {"RDX_9000I", 212},  {"RDX_9000W", 213},  {"RDX_9000PW", 214}, {"RDX_9000SW", 215},
    {"RDX_9000FW", 216}, {"RDX_9000CW", 217}, {"RDX_9000LW", 218}, {"RDX_9000SFW", 219},
    {"RDX_9000BW", 220}, {"RDX_9000UVW", 221}, {"RDX_9000BFW", 222}, {"RDX_9000M", 223},
    {"RDX-9000", 200},   {"DVO-SP7C", 304},   {"DVO-SP7P", 301},   {"DVO-SP7S", 302},
    {"DVO-SP7F", 303},   {"DVO-SP7L", 305},   {"DVO-SP7SF", 306},  {"DVO-SP7B", 307},
    {"DVO-SP7UV", 308},  {"DVO-SP7BF", 309},  {"DVO-SP7", 300},    {"DVO-SP7Z", 310},
    {"DVO-SP7A", 311},   {"VENK-750", 400},   {"VENK-750T", 401},  {"VENK-760T", 25},
    {"VENK-760", 25},    {"VENK-470T", 25},   {"VENK-770T", 25},   {"RDX-9600", 25},
    {"VENK-600", 500},   {"VENK-600P", 501},  {"EKOLM-600P", 501}, {"KOLM-600P", 501},
    {"VENK-600I", 500},  {"KOLM-600I", 500},  {"KOLM-600", 500},   {"VENK-600F", 503},
    {"KOLM-620", 504},   {"KOLM620CV", 505},  {"KOLM-630", 600},   {"KOLM-610", 600},
    {"KOLM-630C", 601},  {"KOLM-610C", 601},  {"KOLM-630P", 602},  {"KOLM-610P", 602},
    {"KOLM-630UV", 603}, {"KOLM-610UV", 603}, {"KOLM-630PR", 604}, {"KOLM-610PR", 604},
    {"KOLM-630IR", 605}, {"KOLM-610IR", 605},
};

// Looking up each row's own name also shows that no earlier row captures it. VENK-470MF must give
// 26, yet its first nine characters are VENK-470M, a row that accepts longer names and gives 23.
// It works because the VENK-470MF row comes first, so a new row has to be placed with the broader
// rows in mind.
TEST(ModelCatalogue, EveryRowsOwnNameGivesItsCode) {
    EXPECT_EQ(std::size(kRows), 126u);
    for (const NameCase& row : kRows) {
        // No row has the code -1, so a lookup that returned the right code without storing it
        // would fail the second check instead of passing on the previous row's value.
        g_instrumentType = -1;
        EXPECT_EQ(GetInstrumentType(CString(row.name)), row.code) << row.name;
        EXPECT_EQ(g_instrumentType.load(), row.code) << row.name;
    }
}

// Three kinds of row take part: whole-name, first-nine and begins, and the first match wins.
// VENK470UVP matches its whole-name row and gives 8, while VENK470UVS gets past that row and
// matches on its first nine characters, VENK470UV, giving 23. The fallback 4 is also the code of
// VENK-470C, so a result of 4 does not by itself tell a caller whether the name was found.
TEST(ModelCatalogue, MatchRulesAndOrder) {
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
    for (const NameCase& c : cases) {
        g_instrumentType = -1;
        // The quotes in the failure message make the empty name and the trailing space in
        // "VENK-180 " visible.
        EXPECT_EQ(GetInstrumentType(CString(c.name)), c.code) << '"' << c.name << '"';
        EXPECT_EQ(g_instrumentType.load(), c.code) << '"' << c.name << '"';
    }
}

// Lookups run on the UI thread and the worker threads at once; the last writer wins.
TEST(ModelCatalogue, LookupsFromSeveralThreads) {
    const NameCase names[] = {{"KOLM-630", 600}, {"VENK-180Z9", 110}, {"RDX_9000M", 223}, {"x", 4}};
    std::vector<std::thread> threads;
    for (const NameCase& n : names) {
        // Each thread copies its case and builds its own CString, so the lookup and its global are
        // what the threads share. A failed ASSERT_EQ returns from this lambda only; the other
        // threads run on.
        threads.emplace_back([n] {
            const CString name(n.name);
            for (int i = 0; i < 2000; ++i) {
                ASSERT_EQ(GetInstrumentType(name), n.code);
            }
        });
    }
    // Every thread must be joined before the vector is destroyed, since destroying a joinable
    // std::thread terminates the program. After the joins no lookup is still writing, so the value
    // read below is final.
    for (std::thread& t : threads) {
        t.join();
    }
    // Which thread stores last is not fixed, so any of the four expected codes is accepted;
    // another value would mean a store that belongs to none of these lookups.
    const int last = g_instrumentType.load();
    EXPECT_TRUE(last == 600 || last == 110 || last == 223 || last == 4) << last;
}

// The last two digits of a code do not settle its kind. Codes 6 and 306 share one, but 0 is
// Illuminance while 500 is IlluminanceIntegerRi, and 2 is PlantTm30 while 502 has no kind. Each
// code therefore has to be mapped explicitly, not reduced modulo 100.
TEST(InstrumentKinds, TypeCodesGroupIntoTwentyNineKinds) {
    struct KindCase {
        int code;
        InstrumentKind kind;
    };
    using K = InstrumentKind;
    // Some codes that map to None are still results of the catalogue: RDX_9000W gives 213 and
    // DVO-SP7C gives 304. Callers must therefore expect None even for a model name that was
    // recognised.
    const KindCase cases[] = {
        {0, K::Illuminance},     {300, K::Illuminance},          {1, K::PlantLighting},
        {501, K::PlantLighting}, {2, K::PlantTm30},              {15, K::PlantTm30},
        {3, K::Flicker},         {503, K::Flicker},              {4, K::IlluminanceNoTlci},
        {204, K::IlluminanceNoTlci}, {5, K::Luminance},          {18, K::Luminance},
        {6, K::PlantTm30Flicker}, {306, K::PlantTm30Flicker},    {7, K::BlueLightHazard},
        {20, K::BlueLightHazard}, {8, K::UVIrradiance},          {27, K::UVIrradiance},
        {9, K::BlueLightHazardFlicker}, {22, K::BlueLightHazardFlicker},
        {10, K::MultiGeometry},  {310, K::MultiGeometry},        {11, K::LuminousFlux},
        {311, K::LuminousFlux},  {12, K::IlluminanceIntegerRi},  {500, K::IlluminanceIntegerRi},
        {23, K::MultiFunction},  {223, K::MultiFunction},        {25, K::TransmittanceReflectance},
        {26, K::Flash},          {28, K::MultiPointIlluminance}, {29, K::InfraredBands},
        {30, K::InfraredCustomBand}, {31, K::BandRatio},         {400, K::Colour},
        {401, K::TransmittanceColour}, {402, K::Absorbance},     {504, K::BasicIlluminance},
        {600, K::BasicIlluminance}, {601, K::CLuxFlicker},       {602, K::PlantDli},
        {603, K::UVEnergy},      {604, K::Melanopic},            {605, K::InfraredFlicker},
        // Codes of no kind.
        {17, K::None},           {24, K::None},                  {213, K::None},
        {222, K::None},          {304, K::None},                 {505, K::None},
        {502, K::None},          {-1, K::None},                  {606, K::None},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(KindOfType(c.code), c.kind) << c.code;
    }
}

TEST(InstrumentKinds, KindsAndTheirCodeListsAgree) {
    std::set<int> seen;
    std::set<std::string> names;
    // The cast relies on the kinds being numbered without gaps from 1 to kInstrumentKindCount.
    // None has to stay outside that range, because every kind visited here must have at least one
    // code and None must have no codes.
    for (int k = 1; k <= kInstrumentKindCount; ++k) {
        const auto kind = static_cast<InstrumentKind>(k);
        const auto codes = TypeCodesOfKind(kind);
        EXPECT_FALSE(codes.empty()) << KindName(kind);
        for (int code : codes) {
            EXPECT_EQ(KindOfType(code), kind) << code;
            // insert reports false when the code is already in the set. This also catches a code
            // listed twice within one kind, which the KindOfType check above would accept.
            EXPECT_TRUE(seen.insert(code).second) << "code in two kinds: " << code;
        }
        names.insert(std::string(KindName(kind)));
    }
    // The names go into a set, so two kinds with the same name would leave fewer than 29 entries.
    EXPECT_EQ(names.size(), 29u);
    // Counts the distinct codes over all the lists; adding a code to a kind or removing one means
    // changing this number too.
    EXPECT_EQ(seen.size(), 82u);
    EXPECT_TRUE(TypeCodesOfKind(InstrumentKind::None).empty());
    EXPECT_EQ(KindName(InstrumentKind::MultiGeometry), "MultiGeometry");
}

}  // namespace
