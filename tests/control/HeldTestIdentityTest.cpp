// The tests held keep their own identity whatever instrument is connected and
// whatever the operator answers to the question about them; the question
// compares them with the connected instrument's own firmware, so one answer
// settles it for that instrument.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "control/TestFileOpen.h"
#include "control/TestFileSave.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/TestFileOfRecord.h"

namespace {

// A test of the instrument of this model, type and firmware.
CSpectDataInfo TestOf(const char* model, int type, int firmware)
{
    CSpectDataInfo r;
    std::memcpy(r.ModelBytes, model, std::strlen(model));
    r.SysType = CString::FromUtf8(model);
    r.TypeCode = type;
    r.Ver = firmware;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.HasData = 1;
    return r;
}

class HeldTestIdentity : public TestControlEndToEnd {
protected:
    // The bytes Save As writes of the current record.
    std::string SavedCurrentTest()
    {
        const std::string path = folder.File("current.venk");
        EXPECT_TRUE(SaveTestFile(*doc, CString::FromUtf8(path)));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Archives() const
    {
        std::vector<std::string> archives;
        for (const std::filesystem::path& file : DatabaseFiles(folder.Root() / "profiles"))
            if (file.filename() != "KOLM_tmp.db")
                archives.push_back(file.string());
        return archives;
    }
};

// A transmittance test of a type-25 instrument on screen; a light-source
// instrument (type 0, other firmware) is connected on the same port. No keeps
// the test as it is, Yes puts it aside: either way the test on screen is
// still the transmittance test, and Save As writes it as it was.
class HeldTestAnswer : public HeldTestIdentity, public ::testing::WithParamInterface<int> {};

TEST_P(HeldTestAnswer, TheConnectionsQuestionLeavesTheTestOnScreenAsItWas)
{
    const int answer = GetParam();
    CSpectDataInfo held = TestOf("VENK-760", 25, 1210);
    held.SN = 4242;
    held.TransmittanceOption = 1;
    held.Lx = 51.5f;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    control->SetRecordsInstrument(25, 1210);
    const std::string before = SavedCurrentTest();

    boxes.Answer(answer);
    Connect();
    ASSERT_EQ(1, boxes.Count());

    const CSpectDataInfo current = doc->CurrentRecord();
    EXPECT_EQ(25, current.TypeCode);
    EXPECT_EQ(CString(u"VENK-760"), current.SysType);
    EXPECT_EQ(1210, current.Ver);
    EXPECT_EQ(4242, current.SN);
    EXPECT_EQ(before, SavedCurrentTest());
    // The instrument connected is the light-source one.
    EXPECT_EQ(0, TheConnectedInstrument().typeCode);
    EXPECT_EQ(1220, TheConnectedInstrument().firmwareVersion);
    RawSqlite raw(WorkingFile());
    if (answer == IDNO) {
        EXPECT_EQ("VENK-760", raw.Value("select group_concat(SysType) from kolm_test_data"));
        EXPECT_EQ(1u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
        EXPECT_TRUE(Archives().empty());
    } else {
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ(0u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
        ASSERT_EQ(1u, Archives().size());
        EXPECT_EQ("VENK-760", RawSqlite(Archives()[0]).Value("select group_concat(SysType) from kolm_test_data"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answer, HeldTestAnswer, ::testing::Values(IDNO, IDYES),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == IDYES ? "Yes" : "No"; });

// A test command's identification of an instrument of the held test's type
// and firmware, but another serial, leaves the held test's identity; stopped
// before its reading, the test on screen is the one held.
TEST_F(HeldTestIdentity, ATestCommandsIdentificationLeavesTheTestOnScreenAsItWas)
{
    Connect();
    CSpectDataInfo held = TestOf("ZQ-LM-07", 0, 1220);
    held.SN = 999;
    held.Lx = 8.5f;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    const std::string before = SavedCurrentTest();
    // Ten virtual minutes a step: the test is stopped long before its reading.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 600000000; });
    const size_t from = ui.StatusCount();
    control->OnSingleTest();
    ASSERT_TRUE(ui.WaitForStatus("Testing", from));
    control->OnStopTest();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(999, doc->CurrentRecord().SN);
    EXPECT_EQ(before, SavedCurrentTest());
}

// A test file of another type is opened (the test on screen then is the
// file's, of firmware 1210; the instrument has 1220). The next test asks
// once; after Yes, every test held is the instrument's, and a second test
// asks nothing.
TEST_F(HeldTestIdentity, OneAnswerSettlesTheQuestionForTheConnectedInstrument)
{
    const std::string file = folder.File("other.venk");
    WriteTestFileOf(TestOf("KOLM-630", 600, 1210), file);
    Connect();
    ASSERT_EQ(0, boxes.Count());
    ASSERT_EQ(1, OpenChosenFiles(*doc, {CString(file)}));
    // As the view does once a file is opened.
    control->SetRecordsInstrument(doc->CurrentRecord().TypeCode);
    ASSERT_EQ(0, boxes.Count());

    boxes.Answer(IDYES);
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_EQ(1, boxes.Count());
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 2; }));
    EXPECT_EQ(1, boxes.Count());
    EXPECT_EQ(1220, control->MeterVersion());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));
}

}  // namespace
