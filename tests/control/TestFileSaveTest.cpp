// Save As: the current test written as a test file and read back by File Open.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "control/KOLMDoc.h"
#include "control/TestFileOpen.h"
#include "control/TestFileSave.h"
#include "platform/ScriptedMessageBox.h"
#include "records/DecodeMeasurement.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DemoMeasurement.h"

namespace {

std::string Bytes(const std::string& path)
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
    EXPECT_EQ(Bytes(path.ToUtf8()), Bytes(again.ToUtf8()));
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
    EXPECT_EQ("old test", Bytes(folder.File("lamp.venk")));
    EXPECT_EQ(before, std::distance(std::filesystem::directory_iterator(folder.Root()), {}));
}

}  // namespace
