#pragma once
// Checks a kind's reply decoder and file body against literal offsets: marker
// values placed where the layout puts each field, the reply's end position,
// a reply one byte short, and the file written from the decoded record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "decode_reply_builder.h"
#include "platform/Archive.h"
#include "records/DecodeMeasurement.h"
#include "records/InstrumentType.h"
#include "records/KindBodyDispatch.h"
#include "records/RecordFields.h"
#include "records/SpectDataInfo.h"

namespace layout_check {

inline std::string FixedClock() { return "2031-02-03 04:05:06"; }

// A float of the record (element `index` of an array field) at a reply offset.
struct Placed {
    const char* field;
    std::size_t offset;
    int index = 0;
};

inline float& FieldValue(CSpectDataInfo& record, const char* name, int index = 0)
{
    const RecordField* field = FindRecordField(name);
    EXPECT_NE(field, nullptr) << name;
    FieldRef ref = field->Ref(record);
    if (auto* one = std::get_if<float*>(&ref))
        return **one;
    return std::get<std::span<float>>(ref)[index];
}

// One kind at one firmware version, offsets as the reply carries them.
struct ReplyCase {
    const char* model;
    int ver;
    int points;
    std::size_t end;
    std::size_t integTimeAt;
    std::size_t dateAt;
    std::vector<Placed> placed;
    bool integTimeInMs = false;  // the reply's integration time is kept, not divided by 1000
};

inline std::string Describe(const ReplyCase& c) { return std::string(c.model) + " " + std::to_string(c.ver); }

// The reply of the case: a marker at every placed offset, the integration
// time 250 (0.25 ms once divided, unless the kind keeps it) and a date and time that the date check accepts.
inline ReplyBytes BuildReply(const ReplyCase& c)
{
    ReplyBytes reply(c.model, c.ver, c.end);
    for (const Placed& p : c.placed)
        reply.Float(p.offset, Marker(p.offset));
    reply.Float(c.integTimeAt, 250.0f);
    reply.Bytes(c.dateAt, "2024-05-17").Bytes(c.dateAt + 11, "09:30:05");
    return reply;
}

inline void ExpectSameRecord(const CSpectDataInfo& a, const CSpectDataInfo& b)
{
    for (const RecordField& field : RecordFields()) {
        EXPECT_TRUE(FieldEquals(field, a, b)) << field.name;
    }
}

// The kind decoder reads each marker into its field and stops at the end; the
// whole decode needs every byte up to that end.
inline void ExpectReplyLayout(KindDecoder decode, const ReplyCase& c)
{
    SCOPED_TRACE(Describe(c));
    const ReplyBytes reply = BuildReply(c);
    CSpectDataInfo record;
    record.Ver = c.ver;
    record.TypeCode = GetInstrumentType(CString(c.model));
    std::size_t pos = 36;
    ASSERT_TRUE(decode(reply.bytes(), pos, record, c.points));
    EXPECT_EQ(pos, c.end);
    for (const Placed& p : c.placed) {
        EXPECT_EQ(FieldValue(record, p.field, p.index), Marker(p.offset)) << p.field << " at " << p.offset;
    }
    EXPECT_FLOAT_EQ(record.IntegTime, c.integTimeInMs ? 250.0f : 0.25f);
    EXPECT_EQ(std::string(record.DateText, 10), "2024-05-17");
    EXPECT_EQ(std::string(record.TimeText, 8), "09:30:05");

    EXPECT_EQ(ReplyBodyOf(record.TypeCode).handler, decode);
    CSpectDataInfo decoded;
    EXPECT_TRUE(DecodeMeasurement(reply.bytes(), decoded, &FixedClock));

    const std::vector<BYTE> shortReply(reply.bytes().begin(), reply.bytes().end() - 1);
    pos = 36;
    EXPECT_FALSE(decode(shortReply, pos, record, c.points));
    EXPECT_EQ(pos, 36u);
    CSpectDataInfo untouched = decoded;
    EXPECT_FALSE(DecodeMeasurement(shortReply, untouched, &FixedClock));
    ExpectSameRecord(untouched, decoded);
}

inline std::vector<BYTE> StoreRecord(CSpectDataInfo& record)
{
    std::vector<BYTE> file;
    CArchive ar(file, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return file;
}

inline void LoadRecord(std::vector<BYTE>& file, CSpectDataInfo& record)
{
    CArchive ar(file, CArchive::load);
    record.Serialize(ar);
}

// A run of the file body: `length` bytes copied from the reply at `replyAt`,
// or zero bytes when `replyAt` is 0 (a field the reply did not carry).
struct FileRun {
    std::size_t replyAt;
    std::size_t length;
};

// The reply of the case with a distinct float in every four-byte slot of the
// kind part, the date and time, and a valid wavelength range in the last two.
// The markers survive the tenfold units of old firmware exactly, so that the
// file of any firmware can be compared byte for byte.
inline ReplyBytes FilledReply(const ReplyCase& c)
{
    ReplyBytes reply(c.model, c.ver, c.end);
    for (std::size_t offset = 36; offset + 8 < c.end; offset += 4)
        reply.Float(offset, Marker(offset));
    reply.Float(c.integTimeAt, 250.0f);
    reply.Bytes(c.dateAt, "2024-05-17").Byte(c.dateAt + 10, 0).Bytes(c.dateAt + 11, "09:30:05").Byte(c.dateAt + 19, 0);
    reply.Float(c.end - 8, 380.0f).Float(c.end - 4, 380.0f + static_cast<float>(c.points - 1));
    return reply;
}

// Saves the decoded reply and compares the file byte for byte with the
// header and the reply runs in file order, the integration time at
// `integTimeFileAt` (a file offset counted from the start of the file) held
// in milliseconds. Reopening the file gives the same record and, saved again,
// the same bytes.
inline void ExpectFileRoundTrip(const ReplyCase& c, std::vector<FileRun> runs, std::size_t integTimeFileAt)
{
    SCOPED_TRACE(Describe(c));
    const ReplyBytes reply = FilledReply(c);
    CSpectDataInfo saved;
    ASSERT_TRUE(DecodeMeasurement(reply.bytes(), saved, &FixedClock));

    std::vector<BYTE> expected(reply.bytes().begin(), reply.bytes().begin() + 36);
    for (const FileRun& run : runs) {
        if (run.replyAt == 0)
            expected.insert(expected.end(), run.length, 0);
        else
            expected.insert(expected.end(), reply.bytes().begin() + run.replyAt,
                            reply.bytes().begin() + run.replyAt + run.length);
    }
    const float milliseconds = c.integTimeInMs ? 250.0f : 0.25f;
    std::memcpy(expected.data() + integTimeFileAt, &milliseconds, 4);

    std::vector<BYTE> file = StoreRecord(saved);
    ASSERT_EQ(file.size(), expected.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        ASSERT_EQ(file[i], expected[i]) << "file byte " << i;
    }

    CSpectDataInfo loaded;
    LoadRecord(file, loaded);
    EXPECT_EQ(loaded.LoadAccepted, 1);
    for (const RecordField& field : RecordFields())
        if (field.group == FieldGroup::Test || field.group == FieldGroup::Identity) {
            EXPECT_TRUE(FieldEquals(field, loaded, saved)) << field.name;
        }
    EXPECT_EQ(StoreRecord(loaded), file);

    // A file one byte short throws and leaves the target as it was.
    std::vector<BYTE> truncated(file.begin(), file.end() - 1);
    CSpectDataInfo target = saved;
    EXPECT_THROW(LoadRecord(truncated, target), CArchiveException);
    ExpectSameRecord(target, saved);
}

// Same fields in the same order: the body is the reply's kind part.
inline void ExpectFileRoundTrip(const ReplyCase& c) { ExpectFileRoundTrip(c, {{36, c.end - 36}}, c.integTimeAt); }

// A kind and firmware band whose file is not simply the reply's kind part:
// the reply runs in file order and the file position of the integration time.
struct FileCase {
    ReplyCase reply;
    std::vector<FileRun> file;
    std::size_t integTimeFileAt;
};

}  // namespace layout_check
