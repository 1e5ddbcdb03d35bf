// Save As: the current test written as a test file and read back by File Open.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/TestFileOpen.h"
#include "control/TestFileSave.h"
#include "platform/ScriptedMessageBox.h"
#include "records/DecodeMeasurement.h"
#include "records/DecodeSteps.h"
#include "records/InstrumentType.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DemoMeasurement.h"

namespace {

std::string SavedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TestFileSaveTest : public ::testing::Test {
protected:
    // A measured test as the instrument's reply gives it, made current and stored.
    CSpectDataInfo Measured()
    {
        CSpectDataInfo r;
        const std::vector<uint8_t> body = DemoMeasurementBody(3);
        EXPECT_TRUE(DecodeMeasurement(body, r));
        r.HasData = 1;
        EXPECT_EQ(CKOLMDoc::TakeResult::Taken, doc.TakeLoadedRecord(r));
        return doc.CurrentRecord();
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
    CKOLMDoc doc;
};

TEST_F(TestFileSaveTest, SavedTestOpensAsTheSameRecord)
{
    const CSpectDataInfo saved = Measured();
    const CString path = folder.Path("lamp.venk");
    ASSERT_TRUE(SaveTestFile(doc, path));

    doc.Edit([](KOLMDocData& d) { d.m_curSpectData.Lx = -1.0f; });
    ASSERT_EQ(1, OpenChosenFiles(doc, {path}));
    const CSpectDataInfo opened = doc.CurrentRecord();
    EXPECT_EQ(saved.TypeCode, opened.TypeCode);
    EXPECT_EQ(saved.SysType, opened.SysType);
    EXPECT_EQ(saved.Ver, opened.Ver);
    EXPECT_EQ(saved.TestDate, opened.TestDate);
    EXPECT_EQ(saved.TestTime, opened.TestTime);
    EXPECT_EQ(saved.Lx, opened.Lx);
    EXPECT_EQ(saved.CCT, opened.CCT);
    EXPECT_EQ(saved.x, opened.x);
    EXPECT_EQ(saved.Ra, opened.Ra);
    EXPECT_TRUE(std::equal(std::begin(saved.Ri), std::end(saved.Ri), std::begin(opened.Ri)));
    EXPECT_EQ(saved.WaveStart, opened.WaveStart);
    EXPECT_EQ(saved.WaveEnd, opened.WaveEnd);
    EXPECT_TRUE(
        std::equal(std::begin(saved.Spect1nmData), std::end(saved.Spect1nmData), std::begin(opened.Spect1nmData)));
    EXPECT_EQ(2, doc.Read([](const KOLMDocData& d) { return int(d.m_spectDataList.size()); }));
    EXPECT_EQ(0, boxes.Count());

    // Whatever the file holds comes back: saving the opened test gives the same bytes.
    const CString again = folder.Path("again.venk");
    ASSERT_TRUE(SaveTestFile(doc, again));
    EXPECT_EQ(SavedBytes(path.ToUtf8()), SavedBytes(again.ToUtf8()));
}

TEST_F(TestFileSaveTest, AFileThatCannotBeWrittenLeavesNothingBehind)
{
    Measured();
    // No such folder.
    EXPECT_FALSE(SaveTestFile(doc, folder.Path("missing/lamp.venk")));
    EXPECT_FALSE(std::filesystem::exists(folder.Root() / "missing"));

    // A write that fails half-way (here: the file size limit): the old file
    // stays whole and no temporary file is left.
    folder.Write("lamp.venk", "old test");
    const auto before = std::distance(std::filesystem::directory_iterator(folder.Root()), {});
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = SaveTestFile(doc, folder.Path("lamp.venk"));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ("old test", SavedBytes(folder.File("lamp.venk")));
    EXPECT_EQ(before, std::distance(std::filesystem::directory_iterator(folder.Root()), {}));
}

// The model, date and time bytes of a test, whatever the code page makes of
// them, come back into a test file saved after a restart: a byte the code
// page decodes (0x80 is "€"), a Chinese character (B9 E2 "光", C6 D7 "谱")
// and a byte it cannot decode (FF).
TEST(TestFileAfterARestart, KeepsTheModelDateAndTimeBytes)
{
    const std::string model("\xB9\xE2\xC6\xD7-7\x80\0\0\0", 10);
    const std::string date("2024\x80"
                           "05\xB9\xE2\xFF",
                           10);
    const std::string time("09:30\xC6\xD7"
                           "5",
                           8);
    AppTestFolder folder;
    ScriptedMessageBox boxes;
    const CString before = folder.Path("before.venk");
    const CString after = folder.Path("after.venk");
    {
        CKOLMDoc doc;
        CSpectDataInfo r;
        ASSERT_TRUE(DecodeMeasurement(DemoMeasurementBody(3), r));
        std::memcpy(r.ModelBytes, model.data(), 10);
        std::memcpy(r.DateText, date.data(), 10);
        std::memcpy(r.TimeText, time.data(), 8);
        r.SysType = FixedWidthText(r.ModelBytes, 10);
        r.TestDate = FixedWidthText(r.DateText, 10);
        r.TestTime = FixedWidthText(r.TimeText, 8);
        ASSERT_EQ(CString(u"光谱-7€"), r.SysType);
        ASSERT_EQ(CString(u"2024€05光\xDCFF"), r.TestDate);
        r.TypeCode = GetInstrumentType(r.SysType);
        r.HasData = 1;
        ASSERT_EQ(CKOLMDoc::TakeResult::Taken, doc.TakeLoadedRecord(r));
        ASSERT_TRUE(SaveTestFile(doc, before));
    }
    // The program's end put the test in an archive; the next start restores it.
    std::vector<std::filesystem::path> archives;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root() / "profiles"))
        archives.push_back(entry.path());
    ASSERT_EQ(1u, archives.size());
    std::filesystem::rename(archives[0], folder.Root() / "profiles" / "KOLM_tmp.db");
    boxes.Answer(IDYES);
    CKOLMDoc doc;
    ASSERT_EQ(1, doc.LoadWorkingDatabase(nullptr));
    ASSERT_TRUE(SaveTestFile(doc, after));

    const std::string saved = SavedBytes(before.ToUtf8());
    const std::string restored = SavedBytes(after.ToUtf8());
    const std::size_t dateAt = saved.find(date);
    const std::size_t timeAt = saved.find(time);
    ASSERT_NE(std::string::npos, dateAt);
    ASSERT_NE(std::string::npos, timeAt);
    ASSERT_EQ(saved.size(), restored.size());
    EXPECT_EQ(model, restored.substr(0, 10));
    EXPECT_EQ(date, restored.substr(dateAt, 10));
    EXPECT_EQ(time, restored.substr(timeAt, 8));
}

}  // namespace
