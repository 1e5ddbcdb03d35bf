/*
 * Checks how a whole measurement reply becomes a record, together with the steps around it: type
 * lookup, point count, unit fix-up, date check and flicker samples. Most tests build reply bytes
 * for a model and firmware version, decode them and compare the record, often one that already
 * holds older values. Three rules recur: measured fields are replaced or cleared, fields the
 * caller owns stay, and a failed decode changes nothing. A fixed clock makes the date fallback
 * repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "decode_layout_check.h"
#include "decode_reply_builder.h"
#include "records/DecodeMeasurement.h"
#include "records/InstrumentType.h"
#include "records/KindBodyDispatch.h"
#include "records/KindLayoutIlluminance.h"
#include "records/OldFirmwareUnits.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"

namespace {

using layout_check::ExpectSameRecord;
using layout_check::FixedClock;

// A float field of the record (an element of Ri when `index` is set) and its
// reply offset as firmware 1210 and later place it.
struct FieldAt {
    const char* name;
    std::size_t offset;
    int index = 0;
};

// Looks the field up by name and returns a reference into the record itself, so the result is
// usable only while that record lives. Ref yields either one float or a span; the index matters
// only for a span, as with Ri.
float& Value(CSpectDataInfo& record, const FieldAt& field)
{
    const RecordField* f = FindRecordField(field.name);
    EXPECT_NE(f, nullptr) << field.name;
    FieldRef ref = f->Ref(record);
    if (auto* one = std::get_if<float*>(&ref))
        return **one;
    return std::get<std::span<float>>(ref)[field.index];
}

// The illuminance layout's floats by reply offset, firmware 1210 and later.
// `luminance` names the luminance kind's fields in the three photometric places.
std::vector<FieldAt> IlluminanceFloats(bool luminance)
{
    // Offset 204 is left out because it holds the integration time, which the decoder scales, so a
    // plain marker comparison would fail there. Ri is sampled at its first two elements and its
    // last one, 84 + 14 * 4 = 140.
    std::vector<FieldAt> rows = {
        {luminance ? "L" : "Lx", 36},
        {luminance ? "Fl" : "Efc", 40},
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
        {"Ri", 88, 1},
        {"Ri", 140, 14},
        {luminance ? "Le" : "Ee", 144},
        {"SP", 148},
        {"DominantWave", 152},
        {"Purity", 156},
        {"HalfWidth", 160},
        {"PeakWave", 164},
        {"CentreWave", 168},
        {"CentroidWave", 172},
        {"RRatio", 176},
        {"GRatio", 180},
        {"BRatio", 184},
        {"fX", 188},
        {"fY", 192},
        {"fZ", 196},
        {"fTlci", 200},
        {"VPeak", 208},
        {"VDark", 212},
        {"VDarkDAC", 216},
    };
    return rows;
}

// Offsets past the TLCI field move back by four when the layout lacks it.
std::size_t Shifted(std::size_t offset, bool tlci) { return tlci || offset < 200 ? offset : offset - 4; }

// Mixes fields a decode must keep, such as SN, ID and BarCode, with fields it must clear, such as
// Lx and PAR. Point 900 lies beyond a 671-point spectrum, so only clearing can remove it, not
// overwriting.
CSpectDataInfo StaleRecord()
{
    CSpectDataInfo r;
    r.SN = 77;
    r.ID = 12;
    r.HasData = 1;
    r.BarCode = CString(u"BC-1");
    r.Lx = 111.0f;
    r.PAR = 7.0f;
    r.Ee = 5.0f;
    r.fTlci = 33.0f;
    r.Voltage = 220.0f;
    r.Pf = 0.9f;
    r.Spect1nmData[900] = 4.0f;
    r.FlickerData[3] = 2.0f;
    std::memcpy(r.DateText, "2020-01-01", 10);
    return r;
}

// The two flags choose the offsets and field names used to build the reply, and end is both the
// size of the reply and the end of its layout.
struct LayoutCase {
    const char* model;
    int ver;
    int typeCode;
    bool tlci;
    bool luminance;
    int points;
    std::size_t end;
};

}  // namespace

TEST(DecodeMeasurement, PlacesEveryFieldAtItsOffsetAndNeedsTheWholeLayout)
{
    // The spectrum starts at 240 with the TLCI field and at 236 without it. For 671 points that
    // gives 240 + 2684 + 8 = 2932 or 2928, and for 901 points 3852 or 3848. VENK-470C lacks the
    // field at 1210 and 1220 alike, so the version alone does not decide the layout.
    const LayoutCase cases[] = {
        {"VENK-470", 1209, 0, false, false, 671, 2928},  {"VENK-470", 1210, 0, true, false, 671, 2932},
        {"VENK-470", 1220, 0, true, false, 901, 3852},   {"VENK-470C", 1210, 4, false, false, 671, 2928},
        {"VENK-470C", 1220, 4, false, false, 901, 3848}, {"VENK-470I", 1215, 12, true, false, 671, 2932},
        {"VENK-470L", 1209, 5, false, true, 671, 2928},  {"VENK-470L", 1220, 5, true, true, 901, 3852},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ver));
        ReplyBytes reply(c.model, c.ver, c.end);
        const auto floats = IlluminanceFloats(c.luminance);
        // The marker comes from the unshifted offset while the write goes to the shifted one, so
        // one table serves both layouts. Offset 200 must be skipped without TLCI, because Shifted
        // would turn it into 196 and overwrite fZ.
        for (const FieldAt& f : floats)
            if (c.tlci || f.offset != 200)
                reply.Float(Shifted(f.offset, c.tlci), Marker(f.offset));
        reply.Float(Shifted(204, c.tlci), 250.0f);
        // The date takes ten characters and one more byte, the time eight and one more: 220 + 11 =
        // 231, and 231 + 9 = 240, where the spectrum starts.
        reply.Bytes(Shifted(220, c.tlci), "2024-05-17");
        reply.Bytes(Shifted(231, c.tlci), "09:30:05");
        const std::size_t spectrum = Shifted(240, c.tlci);
        reply.Float(spectrum, 1.5f);
        reply.Float(spectrum + 4 * (c.points - 1), 2.5f);
        reply.Float(spectrum + 4 * c.points, 380.0f);
        reply.Float(spectrum + 4 * c.points + 4, 1280.0f);
        // Guards the case table itself, so that a wrong end there is not mistaken for a decoder
        // error.
        ASSERT_EQ(spectrum + 4 * c.points + 8, c.end);

        CSpectDataInfo record = StaleRecord();
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.TypeCode, c.typeCode);
        EXPECT_EQ(record.Ver, c.ver);
        for (const FieldAt& f : floats) {
            if (c.tlci || f.offset != 200) {
                EXPECT_EQ(Value(record, f), Marker(f.offset)) << f.name << " at " << f.offset;
            }
        }
        if (!c.tlci) {
            EXPECT_EQ(record.fTlci, 0.0f) << "no TLCI in this layout, and the old value is cleared";
        }
        EXPECT_FLOAT_EQ(record.IntegTime, 0.25f);
        EXPECT_EQ(record.TestDate, CString(u"2024-05-17"));
        EXPECT_EQ(record.TestTime, CString(u"09:30:05"));
        EXPECT_EQ(record.Spect1nmData[0], 1.5f);
        EXPECT_EQ(record.Spect1nmData[c.points - 1], 2.5f);
        EXPECT_EQ(record.WaveStart, 380);
        EXPECT_EQ(record.WaveEnd, 1280);
        // The 24 expected values run from 0xAC to 0xC3.
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(record.HeaderBytes[i], 0xA0 + 12 + i);
        }

        // One byte short of the layout's end: a failed decode that changes nothing.
        std::vector<BYTE> shortReply(reply.bytes().begin(), reply.bytes().end() - 1);
        CSpectDataInfo untouched = StaleRecord();
        const CSpectDataInfo before = untouched;
        EXPECT_FALSE(DecodeMeasurement(shortReply, untouched, &FixedClock));
        ExpectSameRecord(untouched, before);
    }
}

TEST(DecodeMeasurement, PhotometricPlacesBelongToTheKind)
{
    ReplyBytes reply("VENK-470L", 1220, 3852);
    // With 901 points the wavelength limits fill the last eight bytes of the reply, at 3844 and
    // 3848.
    reply.Float(36, 120.5f).Float(3844, 380.0f).Float(3848, 780.0f);

    // The luminance decoder itself never touches the illuminance fields.
    CSpectDataInfo record;
    // No header step runs before a direct call to a kind decoder, so the version and type code are
    // filled in by hand.
    record.Ver = 1220;
    record.TypeCode = 5;
    record.Lx = 7.0f;
    record.Efc = 8.0f;
    record.Ee = 9.0f;
    std::size_t pos = 36;
    ASSERT_TRUE(DecodeKindBodyLuminance(reply.bytes(), pos, record, 901));
    EXPECT_EQ(pos, 3852u);
    EXPECT_EQ(record.L, 120.5f);
    EXPECT_EQ(record.Lx, 7.0f);
    EXPECT_EQ(record.Efc, 8.0f);
    EXPECT_EQ(record.Ee, 9.0f);

    // A whole decode starts from cleared values, so no earlier illuminance survives.
    CSpectDataInfo decoded = StaleRecord();
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));
    EXPECT_EQ(decoded.L, 120.5f);
    EXPECT_EQ(decoded.Lx, 0.0f);
}

TEST(DecodeMeasurement, KindDecoderBelowFirmware1020ReadsNothing)
{
    ReplyBytes reply("VENK-470", 1019, 36);
    CSpectDataInfo record;
    record.Ver = 1019;
    record.Lx = 3.0f;
    std::size_t pos = 36;
    // Success with an unmoved position means that there is no body to read, which is not an error.
    EXPECT_TRUE(DecodeKindBodyIlluminance(reply.bytes(), pos, record, 671));
    EXPECT_EQ(pos, 36u);
    EXPECT_EQ(record.Lx, 3.0f);

    // The whole decode still clears the old Lx of 111, although no kind field is read.
    CSpectDataInfo decoded = StaleRecord();
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));
    EXPECT_EQ(decoded.Ver, 1019);
    EXPECT_EQ(decoded.Lx, 0.0f);
}

TEST(DecodeMeasurement, IntegrationTimeScaling)
{
    struct Case {
        const char* model;
        int typeCode;
        float expected;
    } cases[] = {
        {"VENK-470", 0, 0.25f},     // divided to milliseconds
        {"VENK-470I", 12, 0.25f},   // the integer-Ri kind divides too
        {"VENK-600", 500, 250.0f},  // except type 500, which reports milliseconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReplyBytes reply(c.model, 1220, 3852);
        // The three models share these offsets at 1220, so one reply pattern fits them all and
        // only the scaling of 250 differs.
        reply.Float(204, 250.0f).Float(3844, 380.0f).Float(3848, 780.0f);
        CSpectDataInfo record;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.TypeCode, c.typeCode);
        EXPECT_EQ(record.IntegTime, c.expected);
    }
}

TEST(DecodeMeasurement, OldFirmwareUnitsApplyOnlyToValuesOfThisReply)
{
    // 1200 is the last version that needs the factor of ten: 1.5 becomes 15 there and stays 1.5 at
    // 1201.
    struct Case {
        int ver;
        float ee;
    } cases[] = {{1200, 15.0f}, {1201, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ver);
        ReplyBytes reply("VENK-470", c.ver, 2928);
        // Both versions are below 1210, so the TLCI field is absent and the limits move to 2920
        // and 2924. Ee lies before the gap and keeps offset 144.
        reply.Float(144, 1.5f).Float(2920, 380.0f).Float(2924, 780.0f);
        CSpectDataInfo record = StaleRecord();  // PAR 7 from an earlier test
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.Ee, c.ee);
        EXPECT_EQ(record.PAR, 0.0f) << "not in this reply: cleared, never multiplied";
    }

    ReplyBytes luminance("VENK-470L", 1100, 2928);
    luminance.Float(144, 0.5f).Float(2920, 380.0f).Float(2924, 780.0f);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(luminance.bytes(), record, &FixedClock));
    // Le takes the place of Ee at 144 for this kind and is scaled in the same way, from 0.5 to 5.
    EXPECT_EQ(record.Le, 5.0f);
}

TEST(DecodeMeasurement, KeepsWhatTheCallerOwnsAndClearsOlderMeasurements)
{
    ReplyBytes reply("VENK-470", 1210, 2932);
    reply.Float(36, 500.0f).Float(2924, 380.0f).Float(2928, 780.0f);
    CSpectDataInfo record = StaleRecord();
    record.Mark.m_model = CString(u"lamp");
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.Lx, 500.0f);
    EXPECT_EQ(record.SN, 77);
    EXPECT_EQ(record.ID, 12);
    EXPECT_EQ(record.HasData, 1);
    EXPECT_EQ(record.BarCode, CString(u"BC-1"));
    // Voltage and Pf are kept although PAR, which this reply lacks as well, is cleared. Being
    // absent from the reply is therefore not what saves a field.
    EXPECT_EQ(record.Voltage, 220.0f);
    EXPECT_EQ(record.Pf, 0.9f);
    EXPECT_EQ(record.Mark.m_model, CString(u"lamp"));
    EXPECT_EQ(record.Spect1nmData[900], 0.0f) << "a 671-point reply leaves no old point 900";
    EXPECT_EQ(record.FlickerData[3], 0.0f);
}

TEST(DecodeMeasurement, SubTypeByteOfTheModelName)
{
    // Nine letters and a non-alphanumeric byte: the byte is the sub-type.
    ReplyBytes subType("VENK-470L", 1019, 36);
    // Byte 9 is the tenth byte of the model name. Its value moves to TestType and the byte itself
    // becomes zero, so the type lookup still finds code 5.
    subType.Byte(9, 0x02);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(subType.bytes(), record, &FixedClock));
    EXPECT_EQ(record.TestType, 2);
    EXPECT_EQ(record.ModelBytes[9], 0);
    EXPECT_EQ(record.SysType, CString(u"VENK-470L"));
    EXPECT_EQ(record.TypeCode, 5);

    ReplyBytes negative("VENK-470L", 1019, 36);
    negative.Byte(9, 0xFF);
    ASSERT_TRUE(DecodeMeasurement(negative.bytes(), record, &FixedClock));
    // The byte is read as signed, so 0xFF gives -1 and not 255.
    EXPECT_EQ(record.TestType, -1);

    // A letter in byte 9 is part of the name.
    ReplyBytes letter("DVO-SP7SFM", 1019, 36);
    ASSERT_TRUE(DecodeMeasurement(letter.bytes(), record, &FixedClock));
    // The record still held -1 from the decode before, so zero shows that a name without a
    // sub-type resets the field.
    EXPECT_EQ(record.TestType, 0);
    EXPECT_EQ(record.ModelBytes[9], 'M');
    EXPECT_EQ(record.SysType, CString(u"DVO-SP7SFM"));
}

TEST(DecodeMeasurement, SpectrumPointCountFollowsVersionAndType)
{
    // The count rises to 901 at version 1220, but KOLM-630 stays at 671 even at 1300. The type
    // must be known before the size of the spectrum is.
    struct Case {
        const char* model;
        int ver;
        int points;
    } cases[] = {{"VENK-470", 1219, 671}, {"VENK-470", 1220, 901}, {"KOLM-630", 1300, 671}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ver));
        EXPECT_EQ(SpectrumPointCount(c.ver, GetInstrumentType(CString::FromUtf8(c.model))), c.points);
    }
}

TEST(DecodeMeasurement, TypeCodesWithoutAKindDecodeTheHeaderOnly)
{
    // 213 and 505 come from the catalogue but belong to no kind; 304 has a
    // file body but no reply decoder.
    for (const char* model : {"RDX_9000W", "KOLM620CV", "DVO-SP7C"}) {
        SCOPED_TRACE(model);
        // These 36 bytes make a whole reply even at version 1220, where a kind with a decoder
        // would also need its body.
        ReplyBytes reply(model, 1220, 36);
        CSpectDataInfo record = StaleRecord();
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.Ver, 1220);
        EXPECT_EQ(record.Lx, 0.0f);
        // Without limits in the reply the range falls back to 380 to 780, and without a date the
        // fixed clock supplies one.
        EXPECT_EQ(record.WaveStart, 380);
        EXPECT_EQ(record.WaveEnd, 780);
        EXPECT_EQ(record.TestDate, CString(u"2031-02-03"));
    }
}

TEST(DecodeMeasurement, FailsAndChangesNothing)
{
    // The bad bodies all derive from this good reply by a single change, so a failure can be put
    // down to that change.
    ReplyBytes valid("VENK-470", 1210, 2932);
    valid.Float(2924, 380.0f).Float(2928, 780.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<BYTE> body;
    } cases[] = {
        {"shorter than the header", std::vector<BYTE>(valid.bytes().begin(), valid.bytes().begin() + 35)},
        {"header only for a kind with a body", std::vector<BYTE>(valid.bytes().begin(), valid.bytes().begin() + 36)},
        {"start not a number", ReplyBytes(valid).Float(2924, nan).bytes()},
        {"end infinite", ReplyBytes(valid).Float(2928, inf).bytes()},
        {"start above end", ReplyBytes(valid).Float(2924, 781.0f).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from older values exposes a decoder that clears the record before it finds the
        // error.
        CSpectDataInfo record = StaleRecord();
        const CSpectDataInfo before = record;
        EXPECT_FALSE(DecodeMeasurement(c.body, record, &FixedClock));
        ExpectSameRecord(record, before);
    }
}

TEST(DecodeMeasurement, WavelengthRangeIsTruncated)
{
    ReplyBytes reply("VENK-470", 1210, 2932);
    // Rounding would give 380 and 781; dropping the fraction gives 379 and 780.
    reply.Float(2924, 379.9f).Float(2928, 780.9f);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    EXPECT_EQ(record.WaveStart, 379);
    EXPECT_EQ(record.WaveEnd, 780);
}

TEST(DecodeMeasurement, DateCheckUsesTheClockForMissingOrOldDates)
{
    // A date counts only with all ten characters and from 2010-01-01 on. Otherwise date and time
    // are replaced together, so the valid 12:00:00 next to the short date is dropped as well.
    struct Case {
        const char* date;
        const char* time;
        const char* expectedDate;
        const char* expectedTime;
    } cases[] = {
        {"2009-12-31", "23:59:59", "2031-02-03", "04:05:06"},
        {"2010-1-01", "12:00:00", "2031-02-03", "04:05:06"},  // nine characters
        {"", "", "2031-02-03", "04:05:06"},
        {"2010-01-01", "00:00:01", "2010-01-01", "00:00:01"},
        // Both texts read to their width even when the terminating byte is not zero.
        {"2024-05-17X", "09:30:05Y", "2024-05-17", "09:30:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        ReplyBytes reply("VENK-470", 1210, 2932);
        // The extra X and Y land on bytes 230 and 239, the last byte of each text field, so they
        // touch neither the time nor the spectrum.
        reply.Bytes(220, c.date).Bytes(231, c.time).Float(2924, 380.0f).Float(2928, 780.0f);
        CSpectDataInfo record;
        ASSERT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
        EXPECT_EQ(record.TestDate, CString(c.expectedDate));
        EXPECT_EQ(record.TestTime, CString(c.expectedTime));
        // A replaced date is written back to the raw text too, so DateText and TestDate agree.
        EXPECT_EQ(std::string(record.DateText, 10), c.expectedDate);
    }
}

TEST(DecodeMeasurement, SystemClockTextHasTheStampFormat)
{
    // The current time cannot be predicted, so only the shape is checked: ten characters of date,
    // a space and eight of time.
    const std::string now = SystemLocalTimeText();
    ASSERT_EQ(now.size(), 19u);
    EXPECT_EQ(now[4], '-');
    EXPECT_EQ(now[10], ' ');
    EXPECT_EQ(now[13], ':');
}

TEST(UnpackFlickerWords, SamplesAreLittleEndianWords)
{
    // 800 bytes make 400 samples. With the low byte first, 0x34 0x12 is 0x1234 = 4660. The last
    // two bytes form sample 399, and 65535 shows that samples are unsigned.
    std::vector<BYTE> data(800, 0);
    data[0] = 0x34;
    data[1] = 0x12;
    data[798] = 0xFF;
    data[799] = 0xFF;
    CSpectDataInfo record;
    ASSERT_TRUE(UnpackFlickerWords(data, record));
    EXPECT_EQ(record.FlickerData[0], 4660.0f);
    EXPECT_EQ(record.FlickerData[399], 65535.0f);

    // Replaces the decoded sample, so that a rejected call can be seen to leave it alone. One byte
    // less than 800 is enough for rejection.
    record.FlickerData[0] = 1.0f;
    data.pop_back();
    EXPECT_FALSE(UnpackFlickerWords(data, record));
    EXPECT_EQ(record.FlickerData[0], 1.0f);
}

TEST(OldFirmwareUnits, UvBandsAreAlreadyInNewUnits)
{
    // For codes 8, 21, 108, 208 and 308 the two bands stay at 2, while codes 0 and 27 multiply
    // them by ten.
    struct Case {
        int typeCode;
        float bands;  // Eb and Er after the fix-up
    } cases[] = {{0, 20.0f}, {27, 20.0f}, {8, 2.0f}, {21, 2.0f}, {108, 2.0f}, {208, 2.0f}, {308, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        CSpectDataInfo record;
        record.TypeCode = c.typeCode;
        // These five quantities are scaled for all the type codes in the table, whatever happens
        // to the bands; Lx is scaled for none.
        record.Ee = record.PAR = record.Le = record.Ep = record.Ey = 1.0f;
        record.Eb = record.Er = 2.0f;
        record.Lx = 3.0f;
        ApplyOldFirmwareUnits(record);
        EXPECT_EQ(record.Ee, 10.0f);
        EXPECT_EQ(record.PAR, 10.0f);
        EXPECT_EQ(record.Le, 10.0f);
        EXPECT_EQ(record.Ep, 10.0f);
        EXPECT_EQ(record.Ey, 10.0f);
        EXPECT_EQ(record.Eb, c.bands);
        EXPECT_EQ(record.Er, c.bands);
        EXPECT_EQ(record.Lx, 3.0f);
    }
}
