// The process-wide instrument values: written together by their owner, taken
// together by a snapshot, and left alone by every reply or file that is refused.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "decode_reply_builder.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBox.h"
#include "records/DecodeMeasurement.h"
#include "records/RecordGlobals.h"
#include "records/SpectDataInfo.h"

namespace {

std::string FixedClock() { return "2031-02-03 04:05:06"; }

// Values no decode or load produces, so any write shows.
constexpr InstrumentSnapshot kSentinel{99, 1234, 123, 7, 8, 9};

class InstrumentValues : public ::testing::Test {
protected:
    InstrumentValues() : m_saved(TakeInstrumentSnapshot()), m_savedLoading(g_loadingFile) { Set(kSentinel); }
    ~InstrumentValues() override
    {
        Set(m_saved);
        g_loadingFile = m_savedLoading;
    }

    static void Set(const InstrumentSnapshot& s)
    {
        CommitInstrumentValues({s.instrumentType, s.firmwareVersion, s.spectrumPointCount, s.transmittanceOption,
                                s.reflectanceOption, s.sampleModeOption});
    }

    // A reply of the model at the firmware whose layout ends at `end`, with a
    // valid wavelength range in its last eight bytes.
    static std::vector<std::uint8_t> Reply(const char* model, int ver, std::size_t end)
    {
        ReplyBytes reply(model, ver, end);
        reply.Float(end - 8, 380.0f);
        reply.Float(end - 4, 780.0f);
        return reply.bytes();
    }

    static std::vector<BYTE> Store(CSpectDataInfo& record)
    {
        std::vector<BYTE> file;
        CArchive ar(file, CArchive::store);
        record.Serialize(ar);
        ar.Close();
        return file;
    }

    static void Load(std::vector<BYTE>& file, CSpectDataInfo& record)
    {
        CArchive ar(file, CArchive::load);
        record.Serialize(ar);
    }

private:
    const InstrumentSnapshot m_saved;
    const int m_savedLoading;
};

TEST_F(InstrumentValues, CommitWritesOnlyTheValuesGiven)
{
    EXPECT_TRUE(CommitInstrumentValues({.instrumentType = 25, .sampleModeOption = 1}));
    EXPECT_EQ(TakeInstrumentSnapshot(), (InstrumentSnapshot{25, 1234, 123, 7, 8, 1}));
    // The same values again change nothing, and say so.
    EXPECT_FALSE(CommitInstrumentValues({.instrumentType = 25, .sampleModeOption = 1}));
    EXPECT_FALSE(CommitInstrumentValues({}));
    EXPECT_EQ(g_sampleModeOption.load(), 1);
}

// A writer switches between two whole states; a snapshot is always one of them.
TEST_F(InstrumentValues, SnapshotNeverMixesTwoCommits)
{
    const InstrumentSnapshot a{10, 1219, 671, 0, 0, 0};
    const InstrumentSnapshot b{25, 1223, 901, 1, 1, 1};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            Set(i % 2 == 0 ? a : b);
    });
    for (int i = 0; i < 20000; ++i) {
        const InstrumentSnapshot s = TakeInstrumentSnapshot();
        if (s != kSentinel && s != a && s != b) {
            ADD_FAILURE() << "mixed snapshot: type " << s.instrumentType << ", points " << s.spectrumPointCount;
            break;
        }
    }
    stop = true;
    writer.join();
}

TEST_F(InstrumentValues, DecodedReplyCommitsItsTypeAndPointCount)
{
    const std::vector<std::uint8_t> reply = Reply("VENK-470", 1220, 3852);
    CSpectDataInfo record;
    ASSERT_TRUE(DecodeMeasurement(reply, record, &FixedClock));
    EXPECT_EQ(TakeInstrumentSnapshot(), (InstrumentSnapshot{0, 1234, 901, 7, 8, 9}));
}

TEST_F(InstrumentValues, RefusedReplyChangesNoValue)
{
    const struct {
        const char* what;
        std::vector<std::uint8_t> reply;
    } cases[] = {
        {"shorter than the header", Reply("VENK-470", 1220, 35)},
        {"shorter than its layout", Reply("VENK-470", 1220, 3851)},
        {"start of the range above its end", ReplyBytes("VENK-470", 1220, 3852).Float(3844, 2000.0f).bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSpectDataInfo record;
        EXPECT_FALSE(DecodeMeasurement(c.reply, record, &FixedClock));
        EXPECT_EQ(TakeInstrumentSnapshot(), kSentinel);
    }
}

// A type-25 file read while a document file is opened sets the options it
// implies, together with its type and point count.
TEST_F(InstrumentValues, LoadedType25FileCommitsItsValues)
{
    CSpectDataInfo measured;
    ASSERT_TRUE(DecodeMeasurement(Reply("VENK-760T", 1223, 3972), measured, &FixedClock));
    ASSERT_EQ(measured.TypeCode, 25);
    std::vector<BYTE> file = Store(measured);
    Set(kSentinel);
    g_loadingFile = 1;
    CSpectDataInfo loaded;
    Load(file, loaded);
    EXPECT_EQ(loaded.LoadAccepted, 1);
    EXPECT_EQ(TakeInstrumentSnapshot(), (InstrumentSnapshot{25, 1234, 901, 0, 1, 1}));
}

TEST_F(InstrumentValues, RefusedFileChangesNoValue)
{
    CSpectDataInfo measured;
    ASSERT_TRUE(DecodeMeasurement(Reply("VENK-760T", 1223, 3972), measured, &FixedClock));
    const std::vector<BYTE> file = Store(measured);
    g_loadingFile = 1;

    std::vector<BYTE> truncated(file.begin(), file.end() - 1);
    Set(kSentinel);
    CSpectDataInfo target;
    EXPECT_THROW(Load(truncated, target), CArchiveException);
    EXPECT_EQ(TakeInstrumentSnapshot(), kSentinel);

    // The operator keeps the data of another instrument type.
    std::vector<BYTE> whole = file;
    CSpectDataInfo holding;
    ASSERT_TRUE(DecodeMeasurement(Reply("VENK-470", 1220, 3852), holding, &FixedClock));
    holding.HasData = 1;
    Set(kSentinel);
    ScriptedMessageBox box;
    box.Answer(IDNO);
    Load(whole, holding);
    EXPECT_EQ(holding.LoadAccepted, 0);
    EXPECT_EQ(TakeInstrumentSnapshot(), kSentinel);
}

}  // namespace
