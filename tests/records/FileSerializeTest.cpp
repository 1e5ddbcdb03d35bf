/*
 * Checks the byte layout of saved test files and what a record holds after one is read back. Store
 * and Load run CSpectDataInfo::Serialize over a byte vector in place of a disk file, so a test can
 * compare, patch or cut the bytes in between. Records are either filled by hand after SetModel or
 * made by DecodedRecord, which passes a built reply through DecodeMeasurement so that reply and
 * file can be compared byte for byte. g_english and g_loadingFile are process-wide and steer a
 * load, so the tests that depend on them set them before calling Load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "decode_layout_check.h"
#include "decode_reply_builder.h"
#include "platform/Archive.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "records/DecodeMeasurement.h"
#include "records/InstrumentType.h"
#include "records/RecordFields.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"
#include "records/SpectDataSerialize.h"

namespace {

using layout_check::ExpectSameRecord;
using layout_check::FixedClock;

// The record cannot be const, because the one Serialize method both saves and loads and takes the
// direction from the archive.
std::vector<BYTE> Store(CSpectDataInfo& record)
{
    std::vector<BYTE> file;
    {
        // The archive writes into `file`, so the vector has to outlive it; the inner scope ends
        // the archive before the bytes are returned.
        CArchive ar(file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return file;
}

// A refused file leaves here as a CArchiveException, which some callers expect. The bytes come by
// non-const reference, so a test holding a const file copies it first.
void Load(std::vector<BYTE>& file, CSpectDataInfo& record)
{
    CArchive ar(file, CArchive::load);
    record.Serialize(ar);
}

// Zeroes the field, then copies at most ten characters without a terminator: "VENK-470" leaves
// bytes 8 and 9 zero, while "VENK-470MX" puts its X in byte 9, the place the file header uses for
// the sub-type.
void SetModel(CSpectDataInfo& record, const char* model)
{
    std::memset(record.ModelBytes, 0, sizeof record.ModelBytes);
    std::memcpy(record.ModelBytes, model, std::min<std::size_t>(std::strlen(model), 10));
}

// A record as the decoder makes it: every float of the reply a distinct value.
// The reply itself goes to `replyOut` when given.
CSpectDataInfo DecodedRecord(const char* model, int ver, std::size_t end, int points,
                             std::vector<BYTE>* replyOut = nullptr)
{
    ReplyBytes reply(model, ver, end);
    // Starts after the 36 header bytes and stops before the wavelength range in the last eight. A
    // field read from the wrong offset then shows as a wrong value; offset 36, for example, gets
    // about 49.42.
    for (std::size_t offset = 36; offset + 4 <= end - 8; offset += 4)
        reply.Float(offset, static_cast<float>(offset) * 1.37f + 0.1f);
    // Counted back from the end, because the part before the date differs in length between kinds:
    // 8 bytes of range, 4 per point, 20 of date and time. With end 2932 and 671 points this is
    // 220. The text has to be written after the loop above, which fills these bytes with floats.
    const std::size_t dateAt = end - 8 - 4 * points - 20;
    reply.Bytes(dateAt, "2024-05-17").Byte(dateAt + 10, 0).Bytes(dateAt + 11, "09:30:05").Byte(dateAt + 19, 0);
    // One point per nanometre with both ends included: 671 points run from 380 to 1050, 901 points
    // from 380 to 1280.
    reply.Float(end - 8, 380.0f).Float(end - 4, 380.0f + points - 1);
    CSpectDataInfo record;
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns a record.
    EXPECT_TRUE(DecodeMeasurement(reply.bytes(), record, &FixedClock));
    if (replyOut)
        *replyOut = reply.bytes();
    return record;
}

}  // namespace

TEST(TestFileHeader, SubTypeByteAndHeaderBytes)
{
    struct Case {
        const char* model;
        int typeCode;
        int testType;
        BYTE byte9;
    } cases[] = {
        {"VENK-470A", 11, 0, 2},   // luminous flux always stores sub-type 2
        {"VENK-470Z", 10, -1, 0},  // no positive sub-type: zero
        {"VENK-470Z", 10, 3, 3},  {"VENK-470MX", 23, 0, 0}, {"DVO-SP7SFM", 4, 5, 'M'},  // other codes keep byte 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CSpectDataInfo record;
        SetModel(record, c.model);
        record.TypeCode = c.typeCode;
        record.TestType = c.testType;
        // 0x104C4 cut to 16 bits is 0x04C4, or 1220, and is stored low byte first as C4 04.
        record.Ver = 0x104C4;  // only the low 16 bits are stored
        for (int i = 0; i < 24; ++i)
            record.HeaderBytes[i] = static_cast<BYTE>(i + 1);
        std::vector<BYTE> file;
        {
            CArchive ar(file, CArchive::store);
            StoreTestFileHeader(ar, record);
            ar.Close();
        }
        // Nine model characters, not ten, because the sub-type takes the tenth place: the X of
        // "VENK-470MX" gives way to 0, while the M of "DVO-SP7SFM" stays.
        std::vector<BYTE> expected(c.model, c.model + 9);
        expected.push_back(c.byte9);
        expected.push_back(0xC4);
        expected.push_back(0x04);
        for (int i = 0; i < 24; ++i)
            expected.push_back(static_cast<BYTE>(i + 1));
        EXPECT_EQ(file, expected);
        EXPECT_EQ(static_cast<BYTE>(record.ModelBytes[9]), c.byte9) << "the record carries the byte too";
    }
}

// Each field gets its own value, so the float found at an offset tells which field was written
// there. The offsets are written out as numbers because a round trip alone would still pass if
// saving and loading moved a field together.
TEST(TestFile, BodyBytesSitAtTheirFileOffsets)
{
    struct Case {
        const char* model;
        int ver;
        bool tlci;
        int points;
        // 36 header bytes, 204 up to the spectrum (200 without TLCI), four per point and eight for
        // the range: 36 + 204 + 4 * 671 + 8 = 2932. A length of 36 is a header without a body, as
        // expected for version 1019.
        std::size_t length;
    } cases[] = {
        {"VENK-470", 1209, false, 671, 2928}, {"VENK-470", 1210, true, 671, 2932},
        {"VENK-470", 1220, true, 901, 3852},  {"VENK-470C", 1220, false, 901, 3848},
        {"DVO-SP7C", 1210, false, 671, 2928},  // 304: the body of the kind without TLCI
        {"VENK-470L", 1210, true, 671, 2932}, {"VENK-470", 1019, false, 671, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ver));
        CSpectDataInfo record;
        SetModel(record, c.model);
        record.TypeCode = GetInstrumentType(CString(c.model));
        record.Ver = c.ver;
        // Lx and Ee are set along with L and Le, so the file shows which pair the type code
        // selects.
        record.Lx = 1.0f;
        record.L = 2.0f;
        record.Ri[14] = 3.0f;
        record.Ee = 4.0f;
        record.Le = 5.0f;
        record.fTlci = 6.0f;
        record.IntegTime = 250.0f;
        std::memcpy(record.DateText, "2024-05-17", 10);
        std::memcpy(record.TimeText, "09:30:05", 8);
        record.Spect1nmData[0] = 7.0f;
        record.Spect1nmData[c.points - 1] = 8.0f;
        // When the points fill the array there is no later slot to mark. With 671 points, slot 671
        // gets a value that must not turn up where the file has the start of the range.
        if (c.points < kSpect1nmSize) {
            record.Spect1nmData[c.points] = 99.0f;  // beyond the points the version carries
        }
        record.WaveStartF = 380.0f;
        record.WaveEndF = 1050.0f;

        std::vector<BYTE> file = Store(record);
        ASSERT_EQ(file.size(), c.length);
        if (c.length == 36)
            continue;
        // Without the TLCI float at 164 the fields after it sit four bytes earlier, so the
        // integration time moves from 168 to 164.
        const std::size_t shift = c.tlci ? 0 : 4;
        // Type 5 stores L and Le in the places where the other codes of this table store Lx and
        // Ee.
        const bool luminance = record.TypeCode == 5;
        EXPECT_EQ(FloatAt(file, 36), luminance ? 2.0f : 1.0f);
        EXPECT_EQ(FloatAt(file, 36 + 104), 3.0f);
        EXPECT_EQ(FloatAt(file, 36 + 108), luminance ? 5.0f : 4.0f);
        if (c.tlci) {
            EXPECT_EQ(FloatAt(file, 36 + 164), 6.0f);
        }
        EXPECT_EQ(FloatAt(file, 36 + 168 - shift), 250.0f) << "the file holds the record's milliseconds";
        // Ten date characters, one byte between, eight time characters and one closing byte fill
        // the 20 bytes before the spectrum.
        EXPECT_EQ(std::string(file.begin() + 36 + 184 - shift, file.begin() + 36 + 194 - shift), "2024-05-17");
        EXPECT_EQ(std::string(file.begin() + 36 + 195 - shift, file.begin() + 36 + 203 - shift), "09:30:05");
        const std::size_t spectrum = 36 + 204 - shift;
        EXPECT_EQ(FloatAt(file, spectrum), 7.0f);
        EXPECT_EQ(FloatAt(file, spectrum + 4 * (c.points - 1)), 8.0f);
        // With TLCI and 671 points the spectrum starts at 240, so the two range floats are at 2924
        // and 2928 and end the file at 2932.
        EXPECT_EQ(FloatAt(file, spectrum + 4 * c.points), 380.0f);
        EXPECT_EQ(FloatAt(file, spectrum + 4 * c.points + 4), 1050.0f);
    }
}

TEST(TestFile, RoundTripKeepsEveryValue)
{
    struct Case {
        const char* model;
        int ver;
        std::size_t replyEnd;
        int points;
    } cases[] = {
        {"VENK-470", 1100, 2928, 671},  // tenth units on old firmware
        {"VENK-470", 1200, 2928, 671},  {"VENK-470", 1209, 2928, 671},  {"VENK-470", 1215, 2932, 671},
        {"VENK-470", 1220, 3852, 901},  {"VENK-600", 1220, 3852, 901},  // 500: integer Ri, milliseconds
        {"VENK-470C", 1210, 2928, 671}, {"VENK-470C", 1220, 3848, 901}, {"VENK-470L", 1150, 2928, 671},
        {"VENK-470L", 1220, 3852, 901},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ver));
        std::vector<BYTE> reply;
        CSpectDataInfo saved = DecodedRecord(c.model, c.ver, c.replyEnd, c.points, &reply);
        std::vector<BYTE> file = Store(saved);
        // The length of the reply is also the length of the file, since both have 36 bytes ahead
        // of the body.
        EXPECT_EQ(file.size(), c.replyEnd);
        // From firmware 1201 on the body holds every value of the reply's kind
        // part at the reply offset less 36 (the file's 36 header bytes make up
        // the difference), except the integration time, kept in milliseconds.
        const std::size_t integTimeAt = c.replyEnd - 8 - 4 * c.points - 20 - 16;
        // A failed size check above does not stop the test, so the sizes are compared again here
        // to keep reply[i] within bounds.
        if (c.ver > 1200 && file.size() == reply.size()) {
            for (std::size_t i = 36; i < file.size(); ++i)
                if (i < integTimeAt || i >= integTimeAt + 4) {
                    ASSERT_EQ(file[i], reply[i]) << "byte " << i;
                }
        }

        CSpectDataInfo loaded;
        Load(file, loaded);
        EXPECT_EQ(loaded.LoadAccepted, 1);
        // The second save also covers stored fields that the group filter below leaves out.
        EXPECT_EQ(Store(loaded), file) << "saving the reopened record gives the same bytes";
        for (const RecordField& field : RecordFields())
            if (field.group == FieldGroup::Test || field.group == FieldGroup::Identity) {
                EXPECT_TRUE(FieldEquals(field, loaded, saved)) << field.name;
            }
    }
}

TEST(TestFile, OldFirmwareValuesSurviveSaveAndReopen)
{
    // Values as the reader makes them: stored tenths multiplied by ten.
    const float tenths[] = {1.5f, 0.3f, 0.03f, 1.0e-8f, 12345.67f, 0.9999999f, -0.25f, 0.0f, 3.4e37f};
    for (float tenth : tenths) {
        // The largest case gives 3.4e38, just below the largest float, so scaling must not
        // overflow on the way back.
        const float value = tenth * 10.0f;
        SCOPED_TRACE(value);
        CSpectDataInfo record;
        SetModel(record, "VENK-470");
        record.TypeCode = 0;
        record.Ver = 1100;
        record.Ee = value;
        std::vector<BYTE> file = Store(record);
        EXPECT_EQ(record.Ee, value) << "saving leaves the record alone";
        CSpectDataInfo loaded;
        Load(file, loaded);
        // Compared exactly: an error in the last bit could grow each time a file is saved and
        // reopened.
        EXPECT_EQ(loaded.Ee, value);
    }

    // A file that carried a tenth is read in the new units.
    CSpectDataInfo record;
    SetModel(record, "VENK-470L");
    record.TypeCode = 5;
    record.Ver = 1201;
    record.Le = 0.5f;
    std::vector<BYTE> file = Store(record);
    EXPECT_EQ(FloatAt(file, 36 + 108), 0.5f) << "from 1201 on the file holds the record value";
    // Rewrites the version in place, low byte first: 1100 is 0x044C, so the bytes become 4C 04.
    // The body stays as version 1201 wrote it, and its 0.5 is now taken for a tenth and read as 5.
    file[10] = 1100 & 0xFF;
    file[11] = 1100 >> 8;
    CSpectDataInfo loaded;
    Load(file, loaded);
    EXPECT_EQ(loaded.Le, 5.0f);
}

TEST(TestFile, TypeChangeQuestion)
{
    CSpectDataInfo luminance = DecodedRecord("VENK-470L", 1210, 2932, 671);
    std::vector<BYTE> file = Store(luminance);

    CSpectDataInfo holding = DecodedRecord("VENK-470", 1210, 2932, 671);
    // The question needs a record that holds data and a file of another type; here the record is
    // type 0 and the file type 5.
    holding.HasData = 1;
    const CSpectDataInfo before = holding;

    {
        g_english = 1;
        ScriptedMessageBox box;
        box.Answer(IDNO);
        Load(file, holding);
        ASSERT_EQ(box.Count(), 1);
        const auto asked = box.AskedBoxes()[0];
        EXPECT_EQ(asked.caption, CString(u"Warning"));
        EXPECT_EQ(asked.text, CString(u"This test file is of another instrument type: it takes the place of the "
                                      u"current tests, which are archived in the \"profiles\" folder (not "
                                      u"deleted).\nArchive the current tests and open the file?"));
        EXPECT_EQ(asked.type, MB_YESNO | MB_ICONWARNING);
        // Declining throws nothing, so this field is how a caller learns of it. That is also why
        // it is left out of the comparison with the earlier copy.
        EXPECT_EQ(holding.LoadAccepted, 0);
        for (const RecordField& field : RecordFields())
            if (field.name != "LoadAccepted") {
                EXPECT_TRUE(FieldEquals(field, holding, before)) << field.name;
            }
    }
    {
        g_english = 0;
        ScriptedMessageBox box;
        box.Answer(IDYES);
        // The same record can be asked about again because the declined load left it at type 0
        // with its data.
        Load(file, holding);
        ASSERT_EQ(box.Count(), 1);
        EXPECT_EQ(box.AskedBoxes()[0].caption, CString(u"警告"));
        EXPECT_EQ(box.AskedBoxes()[0].text,
                  CString(u"该测试文件属于其它类型的仪器，将取代当前数据，原数据将归档到profiles文件夹（不会删除）。\n"
                          u"归档当前数据并打开该文件吗？"));
        EXPECT_EQ(holding.LoadAccepted, 1);
        EXPECT_EQ(holding.TypeCode, 5);
        EXPECT_EQ(holding.L, luminance.L);
        EXPECT_EQ(holding.Lx, 0.0f) << "the illuminance of the other type is not kept";
    }
    {
        // Same type, or an empty record: no question.
        ScriptedMessageBox box;
        // The accepted load made this record type 5, so the same file no longer changes its type.
        // No answer is scripted because no box may appear.
        Load(file, holding);
        CSpectDataInfo empty;
        // Type 0 still differs from the file's type 5, so it is the lack of data that keeps this
        // load from asking.
        empty.TypeCode = 0;
        Load(file, empty);
        EXPECT_EQ(box.Count(), 0);
        EXPECT_EQ(empty.LoadAccepted, 1);
    }
}

TEST(TestFile, SubTypeByteIsReadBack)
{
    CSpectDataInfo record = DecodedRecord("VENK-470L", 1210, 2932, 671);
    std::vector<BYTE> file = Store(record);
    // Puts sub-type 3 after the nine model characters. Loading moves it to TestType and clears it
    // from ModelBytes, so SysType is the name alone.
    file[9] = 0x03;
    CSpectDataInfo loaded;
    Load(file, loaded);
    EXPECT_EQ(loaded.TestType, 3);
    EXPECT_EQ(loaded.ModelBytes[9], 0);
    EXPECT_EQ(loaded.SysType, CString(u"VENK-470L"));
}

TEST(TestFile, FailedLoadLeavesTheRecordAsItWas)
{
    CSpectDataInfo saved = DecodedRecord("VENK-470", 1220, 3852, 901);
    const std::vector<BYTE> file = Store(saved);

    std::vector<BYTE> truncated(file.begin(), file.end() - 1);
    std::vector<BYTE> badRange = file;
    const float start = 2000.0f;
    // The range is the last thing in the file, so a loader that filled the record while reading
    // would have changed most of it before meeting this value.
    std::memcpy(badRange.data() + 3844, &start, 4);  // start above the end (1280)

    for (std::vector<BYTE>* bytes : {&truncated, &badRange}) {
        // The target has another type and other contents than the file, so a partly applied load
        // shows in the comparison.
        CSpectDataInfo target = DecodedRecord("VENK-470L", 1210, 2932, 671);
        const CSpectDataInfo before = target;
        EXPECT_THROW(Load(*bytes, target), CArchiveException);
        ExpectSameRecord(target, before);
    }
}

TEST(TestFile, CodesWithoutABodyHaveTheHeaderOnly)
{
    CSpectDataInfo record;
    SetModel(record, "RDX_9000W");
    record.TypeCode = 213;
    record.Ver = 1220;
    record.Lx = 5.0f;
    std::vector<BYTE> file = Store(record);
    EXPECT_EQ(file.size(), 36u);

    CSpectDataInfo loaded = DecodedRecord("VENK-470", 1210, 2932, 671);
    // Cleared so that going from type 0 to 213 raises no question.
    loaded.HasData = 0;
    Load(file, loaded);
    EXPECT_EQ(loaded.TypeCode, 213);
    // A bare header still resets the measurement: the Lx decoded for the old type must not remain
    // under the new code.
    EXPECT_EQ(loaded.Lx, 0.0f);
    EXPECT_EQ(loaded.WaveStart, 380);
}

// A test file keeps no type-25 options: a type-25 file is read as a
// reflectance reading, and as a sample once File Open was used; before that
// the sample mode of the record it replaces stays. Other kinds have none.
TEST(TestFile, Type25FileOptions)
{
    CSpectDataInfo sample;
    SetModel(sample, "VENK-760");
    sample.TypeCode = 25;
    sample.Ver = 1220;
    // Set to show that the option does not travel with the file: the loads below end with 0.
    sample.TransmittanceOption = 1;
    std::vector<BYTE> type25 = Store(sample);
    CSpectDataInfo plain;
    SetModel(plain, "VENK-470");
    plain.Ver = 1220;
    std::vector<BYTE> type0 = Store(plain);

    struct Case {
        int loadingFile, replacedSampleMode;
        std::vector<BYTE>* file;
        int transmittance, reflectance, sampleMode;
    };
    // For a type-25 file the sample mode ends as 1 when either of the first two columns is 1. A
    // type-0 file clears all three options, even with both columns at 1.
    const Case cases[] = {
        {0, 0, &type25, 0, 1, 0}, {0, 1, &type25, 0, 1, 1}, {1, 0, &type25, 0, 1, 1},
        {1, 1, &type0, 0, 0, 0},  {0, 1, &type0, 0, 0, 0},
    };
    const int loadingFile = g_loadingFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loadingFile << c.replacedSampleMode << (c.file == &type25));
        g_loadingFile = c.loadingFile;
        CSpectDataInfo record;
        // The record already has the type of the file, so no change of type plays a part in the
        // result.
        record.TypeCode = c.file == &type25 ? 25 : 0;
        record.TransmittanceOption = 1;
        record.SampleModeOption = c.replacedSampleMode;
        Load(*c.file, record);
        EXPECT_EQ(record.TransmittanceOption, c.transmittance);
        EXPECT_EQ(record.ReflectanceOption, c.reflectance);
        EXPECT_EQ(record.SampleModeOption, c.sampleMode);
    }
    g_loadingFile = loadingFile;
    // Writing a file changes no option of the record written.
    EXPECT_EQ(sample.TransmittanceOption, 1);
    EXPECT_EQ(sample.ReflectanceOption, 0);
}

// From firmware 1220 a file carries 901 spectrum points instead of 671.
TEST(TestFile, PointCountOfTheFileVersion)
{
    std::vector<std::size_t> sizes;
    for (int ver : {1219, 1220}) {
        CSpectDataInfo record;
        SetModel(record, "VENK-470");
        record.Ver = ver;
        std::vector<BYTE> file = Store(record);
        sizes.push_back(file.size());
        CSpectDataInfo loaded;
        Load(file, loaded);
        EXPECT_EQ(loaded.Ver, ver);
    }
    // Has to come first: equal sizes would pass the remainder check, and the unsigned subtraction
    // would wrap if the second were smaller. The 230 extra points at four bytes each add 920
    // bytes, which leaves no remainder.
    ASSERT_GT(sizes[1], sizes[0]);
    EXPECT_EQ((sizes[1] - sizes[0]) % (901 - 671), 0u);
}

TEST(TestFile, CodeWithoutReplyDecoderStillLoadsItsFileBody)
{
    // 304 belongs to no kind, but its files carry the body without TLCI.
    CSpectDataInfo record;
    SetModel(record, "DVO-SP7C");
    record.TypeCode = 304;
    record.Ver = 1220;
    record.Lx = 42.0f;
    record.fTlci = 9.0f;
    // Element 900 is the last of 901 points, so a spectrum cut to 671 would lose it.
    record.Spect1nmData[900] = 3.0f;
    std::vector<BYTE> file = Store(record);
    // 200 bytes before the spectrum, 4 * 901 for it and 8 for the range make 3812.
    ASSERT_EQ(file.size(), 36u + 3812u);

    CSpectDataInfo loaded;
    Load(file, loaded);
    EXPECT_EQ(loaded.TypeCode, 304);
    EXPECT_EQ(loaded.Lx, 42.0f);
    EXPECT_EQ(loaded.fTlci, 0.0f);
    EXPECT_EQ(loaded.Spect1nmData[900], 3.0f);
}

// Replies and files follow one wavelength-range rule, the database's: a range
// that would not load back from the database is refused on arrival.
TEST(TestFile, OneWavelengthRangeRuleForRepliesAndFiles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float start, end;
        // The rows mark the limits: no negative start, no end above 10000, no start above the end,
        // and at most 901 points. 380 to 1280 is 901 points and passes; 380 to 1281 is 902 and
        // fails.
        bool valid;
    } cases[] = {
        {380.0f, 780.0f, true},   {380.0f, 1280.0f, true},  {0.0f, 900.0f, true},    {9100.0f, 10000.0f, true},
        {380.0f, 1281.0f, false}, {380.0f, 1300.0f, false}, {-50.0f, 780.0f, false}, {9200.0f, 10001.0f, false},
        {nan, 780.0f, false},     {380.0f, 1e30f, false},   {781.0f, 780.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        ReplyBytes reply("VENK-470", 1220, 3852);
        reply.Float(3844, c.start).Float(3848, c.end);
        CSpectDataInfo decoded;
        // A refused reply is reported by returning false, whereas the same range in a file makes
        // Load throw.
        EXPECT_EQ(DecodeMeasurement(reply.bytes(), decoded, &FixedClock), c.valid);

        // The same range in a test file body (same offsets for this kind).
        std::vector<BYTE> file = reply.bytes();
        CSpectDataInfo loaded;
        if (c.valid) {
            Load(file, loaded);
            EXPECT_EQ(loaded.WaveStart, static_cast<int>(c.start));
            EXPECT_EQ(loaded.WaveEnd, static_cast<int>(c.end));
        } else {
            EXPECT_THROW(Load(file, loaded), CArchiveException);
        }
    }
}
