/*
 * Checks the decoders of six record layouts against tables of byte offsets, first through whole
 * replies and then through file round trips. SixHundredCases pairs a decoder with a ReplyCase
 * holding model, firmware, lengths and one of the tables, and the first two tests walk that list.
 * The later tests write a few floats by hand to pin down the firmware limits, the scaling of the
 * integration time and the clearing of old values. A call straight to a kind decoder needs Ver and
 * TypeCode set on the record first, while DecodeMeasurement takes them from the reply.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode_layout_check.h"
#include "records/KindLayoutSixHundred.h"

using namespace layout_check;

namespace {

// The decoder is kept beside the reply because several models share one decoder. The file test
// uses the reply part alone.
struct SixHundredCase {
    KindDecoder decode;
    ReplyCase reply;
};

// Offsets as the replies carry them; the file body is the same bytes from 36 on.
const std::vector<Placed> kBasic = {
    {"Lx", 36},
    {"Efc", 40},
    {"CCT", 44},
    {"Duv", 48},
    {"x", 52},
    {"y", 56},
    {"u", 60},
    {"v", 64},
    {"u2", 68},
    {"v2", 72},
    {"Sdcm", 76},
    {"Ra", 80},
    {"Ri", 84, 0},
    {"Ri", 140, 14},
    {"SP", 144},
    {"DominantWave", 148},
    {"Purity", 152},
    {"HalfWidth", 156},
    {"PeakWave", 160},
    {"CentreWave", 164},
    {"CentroidWave", 168},
    {"RRatio", 172},
    {"GRatio", 176},
    {"BRatio", 180},
    {"VPeak", 188},
    {"VDark", 192},
    {"VDarkDAC", 196},
    {"Spect1nmData", 220, 0},
    {"Spect1nmData", 2900, 670},
    {"WaveStartF", 2904},
    {"WaveEndF", 2908},
};

// Six floats come before Lx, so it moves from 36 in kBasic to 60. Ee adds 4 bytes before SP, and
// Freq to Ec3 add 20 before VPeak, which therefore lands at 188 + 24 + 4 + 20 = 236.
const std::vector<Placed> kCLux = {
    {"C_LUX", 36},
    {"CPFD", 40},
    {"CPFD_UV", 44},
    {"CPFD_B", 48},
    {"CPFD_G", 52},
    {"CPFD_R", 56},
    {"Lx", 60},
    {"Efc", 64},
    {"CCT", 68},
    {"Duv", 72},
    {"x", 76},
    {"y", 80},
    {"u", 84},
    {"v", 88},
    {"u2", 92},
    {"v2", 96},
    {"Sdcm", 100},
    {"Ra", 104},
    {"Ri", 108, 0},
    {"Ri", 164, 14},
    {"Ee", 168},
    {"SP", 172},
    {"DominantWave", 176},
    {"Purity", 180},
    {"HalfWidth", 184},
    {"PeakWave", 188},
    {"CentreWave", 192},
    {"CentroidWave", 196},
    {"RRatio", 200},
    {"GRatio", 204},
    {"BRatio", 208},
    {"Freq", 212},
    {"fPF", 216},
    {"FI", 220},
    {"Ec2", 224},
    {"Ec3", 228},
    {"VPeak", 236},
    {"VDark", 240},
    {"VDarkDAC", 244},
    {"Spect1nmData", 268, 0},
    {"Spect1nmData", 2948, 670},
    {"WaveStartF", 2952},
    {"WaveEndF", 2956},
};

// From Lx to WaveEndF this is the order of kCLux moved up by 36 bytes: Lx goes from 60 to 96 and
// WaveEndF from 2956 to 2992. A field added to that common run has to be added to both tables.
const std::vector<Placed> kPlantDli = {
    {"PAR", 36},
    {"PPFD", 40},
    {"PPFD_UV", 44},
    {"PPFD_B", 48},
    {"PPFD_G", 52},
    {"PPFD_R", 56},
    {"PPFD_FR", 60},
    {"PPFD_IR", 64},
    {"Kppfv", 68},
    {"ErbRatio", 72},
    {"YPFD", 76},
    {"EchA", 80},
    {"EchB", 84},
    {"DLI", 88},
    {"CLI", 92},
    {"Lx", 96},
    {"Efc", 100},
    {"CCT", 104},
    {"Duv", 108},
    {"x", 112},
    {"y", 116},
    {"u", 120},
    {"v", 124},
    {"u2", 128},
    {"v2", 132},
    {"Sdcm", 136},
    {"Ra", 140},
    {"Ri", 144, 0},
    {"Ri", 200, 14},
    {"Ee", 204},
    {"SP", 208},
    {"DominantWave", 212},
    {"Purity", 216},
    {"HalfWidth", 220},
    {"PeakWave", 224},
    {"CentreWave", 228},
    {"CentroidWave", 232},
    {"RRatio", 236},
    {"GRatio", 240},
    {"BRatio", 244},
    {"Freq", 248},
    {"fPF", 252},
    {"FI", 256},
    {"Ec2", 260},
    {"Ec3", 264},
    {"VPeak", 272},
    {"VDark", 276},
    {"VDarkDAC", 280},
    {"Spect1nmData", 304, 0},
    {"Spect1nmData", 2984, 670},
    {"WaveStartF", 2988},
    {"WaveEndF", 2992},
};

// Ec1 at 68 stands in no other table here. There is no Lx, CCT, x, y or Ri either, which is why
// the last test can expect those to come out as zero. The spectrum runs from 144 to 144 + 670 * 4
// = 2824.
const std::vector<Placed> kUVEnergy = {
    {"ESuv", 36},
    {"Euvc", 40},
    {"Euvb", 44},
    {"Euva", 48},
    {"Euv", 52},
    {"Eb", 56},
    {"Eg", 60},
    {"Ee", 64},
    {"Ec1", 68},
    {"HalfWidth", 72},
    {"PeakWave", 76},
    {"CentreWave", 80},
    {"CentroidWave", 84},
    {"Freq", 88},
    {"fPF", 92},
    {"FI", 96},
    {"Ec2", 100},
    {"Ec3", 104},
    {"VPeak", 112},
    {"VDark", 116},
    {"VDarkDAC", 120},
    {"Spect1nmData", 144, 0},
    {"Spect1nmData", 2824, 670},
    {"WaveStartF", 2828},
    {"WaveEndF", 2832},
};

// x10 and y10 sit between y and u, so u is at 68 where kBasic has it at 60, and the later fields
// shift with it. This is the longest of the six layouts: its last float is at 3068 and the reply
// ends at 3072.
const std::vector<Placed> kMelanopic = {
    {"Lx", 36},
    {"Efc", 40},
    {"CCT", 44},
    {"Duv", 48},
    {"x", 52},
    {"y", 56},
    {"x10", 60},
    {"y10", 64},
    {"u", 68},
    {"v", 72},
    {"u2", 76},
    {"v2", 80},
    {"Sdcm", 84},
    {"Ra", 88},
    {"Ri", 92, 0},
    {"Ri", 148, 14},
    {"Ee", 152},
    {"SP", 156},
    {"DominantWave", 160},
    {"Purity", 164},
    {"HalfWidth", 168},
    {"PeakWave", 172},
    {"CentreWave", 176},
    {"CentroidWave", 180},
    {"RRatio", 184},
    {"GRatio", 188},
    {"BRatio", 192},
    {"Ebh", 196},
    {"Bek", 200},
    {"Ebi", 204},
    {"EML", 208},
    {"Eeml", 212},
    {"EmlRatio", 216},
    {"EdiLx", 220},
    {"CQS", 224},
    {"Rf", 228},
    {"Rg", 232},
    {"fTlci", 236},
    {"SSI", 240},
    {"Freq", 244},
    {"fPF", 248},
    {"FI", 252},
    {"Ec2", 256},
    {"Ec3", 260},
    {"PAR", 264},
    {"PPFD", 268},
    {"PPFD_UV", 272},
    {"PPFD_B", 276},
    {"PPFD_G", 280},
    {"PPFD_R", 284},
    {"PPFD_FR", 288},
    {"PPFD_IR", 292},
    {"Kppfv", 296},
    {"ErbRatio", 300},
    {"YPFD", 304},
    {"EchA", 308},
    {"EchB", 312},
    {"DLI", 316},
    {"CLI", 320},
    {"Eb", 324},
    {"Eg", 328},
    {"Er", 332},
    {"Efr", 336},
    {"Eir", 340},
    {"VPeak", 348},
    {"VDark", 352},
    {"VDarkDAC", 356},
    {"Spect1nmData", 380, 0},
    {"Spect1nmData", 3060, 670},
    {"WaveStartF", 3064},
    {"WaveEndF", 3068},
};

// The bands run Eir, Er, Ee here, while kMelanopic places Er before Eir. All are plain floats, so
// a swapped pair would still decode without error and shows up just by comparing values at their
// offsets.
const std::vector<Placed> kInfraredFlicker = {
    {"Eir", 36},
    {"Er", 40},
    {"Ee", 44},
    {"HalfWidth", 48},
    {"PeakWave", 52},
    {"CentreWave", 56},
    {"CentroidWave", 60},
    {"Freq", 64},
    {"fPF", 68},
    {"FI", 72},
    {"Ec2", 76},
    {"Ec3", 80},
    {"VPeak", 88},
    {"VDark", 92},
    {"VDarkDAC", 96},
    {"Spect1nmData", 120, 0},
    {"Spect1nmData", 2800, 670},
    {"WaveStartF", 2804},
    {"WaveEndF", 2808},
};

// 671 points at every firmware; 504 alone divides its integration time.
const std::vector<SixHundredCase>& SixHundredCases()
{
    // The numbers are firmware, points, reply length, the offset of the integration time and the
    // start of the 20 bytes before the spectrum. For kBasic the spectrum starts at 200 + 20 = 220,
    // and 220 + 671 * 4 + 8 gives the length 2912. KOLM-620 is the one row without the closing
    // true, and the one whose integration time is divided. A later test takes row 4 by index, so
    // new rows belong at the end.
    static const std::vector<SixHundredCase> cases = {
        {&DecodeKindBodyBasicIlluminance, {"KOLM-620", 1020, 671, 2912, 184, 200, kBasic}},
        {&DecodeKindBodyBasicIlluminance, {"KOLM-630", 1020, 671, 2912, 184, 200, kBasic, true}},
        {&DecodeKindBodyBasicIlluminance, {"KOLM-610", 1300, 671, 2912, 184, 200, kBasic, true}},
        {&DecodeKindBodyCLuxFlicker, {"KOLM-630C", 1100, 671, 2960, 232, 248, kCLux, true}},
        {&DecodeKindBodyCLuxFlicker, {"KOLM-610C", 1220, 671, 2960, 232, 248, kCLux, true}},
        {&DecodeKindBodyPlantDli, {"KOLM-630P", 1200, 671, 2996, 268, 284, kPlantDli, true}},
        {&DecodeKindBodyPlantDli, {"KOLM-610P", 1220, 671, 2996, 268, 284, kPlantDli, true}},
        {&DecodeKindBodyUVEnergy, {"KOLM-630UV", 1020, 671, 2836, 108, 124, kUVEnergy, true}},
        {&DecodeKindBodyUVEnergy, {"KOLM-610UV", 1220, 671, 2836, 108, 124, kUVEnergy, true}},
        {&DecodeKindBodyMelanopic, {"KOLM-630PR", 1020, 671, 3072, 344, 360, kMelanopic, true}},
        {&DecodeKindBodyMelanopic, {"KOLM-610PR", 1250, 671, 3072, 344, 360, kMelanopic, true}},
        {&DecodeKindBodyInfraredFlicker, {"KOLM-630IR", 1150, 671, 2812, 84, 100, kInfraredFlicker, true}},
        {&DecodeKindBodyInfraredFlicker, {"KOLM-610IR", 1300, 671, 2812, 84, 100, kInfraredFlicker, true}},
    };
    return cases;
}

// Gives each of these fields a different nonzero value, so a decode that forgets to clear one
// leaves a number that tells which. A freshly made record could not show this, as its Lx already
// reads 0.
CSpectDataInfo StaleKindRecord()
{
    CSpectDataInfo record;
    record.Lx = 11.0f;
    record.CCT = 12.0f;
    record.x = 13.0f;
    record.y = 14.0f;
    record.Ri[0] = 15.0f;
    record.FlickerData[0] = 16.0f;
    return record;
}

}  // namespace

TEST(SixHundredLayout, RepliesPlaceEveryFieldPerKindAndFirmware)
{
    for (const SixHundredCase& c : SixHundredCases())
        ExpectReplyLayout(c.decode, c.reply);
}

// Old firmware included: the tenfold values are stored as tenths and reopen exact.
TEST(SixHundredLayout, FileBodyIsTheReplyKindPart)
{
    for (const SixHundredCase& c : SixHundredCases())
        ExpectFileRoundTrip(c.reply);
}

TEST(SixHundredLayout, OnlyType504DividesTheIntegrationTime)
{
    // Both models share the layout and the raw value at 184; what differs is the type code found
    // from the model name. 20000 becomes 20000 / 1000 = 20 for KOLM-620 and stays 20000 for
    // KOLM-630.
    for (auto [model, expected] : {std::pair{"KOLM-620", 20.0f}, std::pair{"KOLM-630", 20000.0f}}) {
        SCOPED_TRACE(model);
        ReplyBytes reply(model, 1220, 2912);
        reply.Float(184, 20000.0f).Float(2904, 380.0f).Float(2908, 780.0f);
        CSpectDataInfo record;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.IntegTime, expected);
        // The reply holds the end wavelength as a float at 2908; the decode also fills the
        // whole-number WaveEnd from it.
        EXPECT_EQ(record.WaveEnd, 780);
    }
}

TEST(SixHundredLayout, RepliesBelow1020CarryTheHeaderOnly)
{
    // The reply has full length and a 5 where Lx would be, so a decoder that ignored the firmware
    // would read it. Success with pos still at 36 shows that an absent body is no error and uses
    // up no bytes.
    ReplyBytes reply("KOLM-630", 1019, 2912);
    reply.Float(36, 5.0f);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.TypeCode = 600;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyBasicIlluminance(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Lx, 0.0f);

    // The same limit through the whole decode, with one model for each kind. A reply of 36 bytes
    // is enough at 1019, and the stale Lx of 11 must become 0 even though no body is read.
    for (const char* model : {"KOLM-630", "KOLM-630C", "KOLM-630P", "KOLM-630UV", "KOLM-630PR", "KOLM-630IR"}) {
        SCOPED_TRACE(model);
        CSpectDataInfo decoded = StaleKindRecord();
        ASSERT_TRUE(DecodeMeasurement(ReplyBytes(model, 1019, 36).bytes(), decoded, &FixedClock));
        EXPECT_EQ(decoded.Ver, 1019);
        EXPECT_EQ(decoded.Lx, 0.0f);
        EXPECT_EQ(decoded.TestDate, CString(u"2031-02-03"));
    }
}

// Files carry the body from firmware 1000 on, where replies carry it from 1020.
TEST(SixHundredLayout, FilesFrom1000HoldTheBody)
{
    // Row 4 is KOLM-610C at firmware 1220, whose type code 601 is expected again at the end of
    // this test.
    const ReplyCase& clux = SixHundredCases()[4].reply;
    CSpectDataInfo saved;
    ASSERT_TRUE(DecodeMeasurement(FilledReply(clux).bytes(), saved, &FixedClock));

    // 1010 lies between the two limits: a reply of this firmware would have no body, but a file
    // has one.
    saved.Ver = 1010;
    std::vector<BYTE> file = StoreRecord(saved);
    ASSERT_EQ(file.size(), 2960u);
    // 36 + 132 = 168 is the place of Ee in kCLux. The record keeps the full value; the division by
    // 10 happens on storing and is undone on loading, so loaded.Ee must equal saved.Ee.
    EXPECT_EQ(FloatAt(file, 36 + 132), saved.Ee / 10.0f) << "Ee stored as a tenth at old firmware";
    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.Ver, 1010);
    EXPECT_EQ(loaded.C_LUX, saved.C_LUX);
    EXPECT_EQ(loaded.Ee, saved.Ee);
    EXPECT_EQ(loaded.Ec3, saved.Ec3);
    EXPECT_EQ(loaded.Spect1nmData[670], saved.Spect1nmData[670]);

    // One below the file limit, so the same record now shrinks from 2960 bytes to the 36 of the
    // header.
    saved.Ver = 999;
    file = StoreRecord(saved);
    ASSERT_EQ(file.size(), 36u);
    // Loading into a stale record shows both halves: the type code arrives from the header, and
    // the old Lx of 11 is cleared although the file has no body to overwrite it.
    CSpectDataInfo headerOnly = StaleKindRecord();
    LoadRecord(file, headerOnly);
    EXPECT_EQ(headerOnly.TypeCode, 601);
    EXPECT_EQ(headerOnly.C_LUX, 0.0f);
    EXPECT_EQ(headerOnly.Lx, 0.0f);
}

// Fields a layout does not carry come out cleared, not kept from before.
TEST(SixHundredLayout, UVEnergyFillsEc1AndClearsThePhotometricFields)
{
    // 68 is the Ec1 slot of kUVEnergy. In kCLux the same offset holds CCT, so a decoder chosen for
    // the wrong kind would put 42.5 into a field expected to be zero.
    ReplyBytes reply("KOLM-630UV", 1220, 2836);
    reply.Float(68, 42.5f).Float(2828, 200.0f).Float(2832, 870.0f);
    CSpectDataInfo record = StaleKindRecord();
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.TypeCode, 603);
    EXPECT_EQ(record.Ec1, 42.5f);
    EXPECT_EQ(record.Lx, 0.0f);
    EXPECT_EQ(record.CCT, 0.0f);
    EXPECT_EQ(record.x, 0.0f);
    EXPECT_EQ(record.y, 0.0f);
    EXPECT_EQ(record.Ri[0], 0.0f);
    EXPECT_EQ(record.FlickerData[0], 0.0f) << "the waveform is read by its own command";
}
