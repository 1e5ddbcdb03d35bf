// The tests held keep their own identity whatever instrument is connected and
// whatever the operator answers to the question about them; the question
// compares them with the connected instrument's own firmware, so one answer
// settles it for that instrument. The tests taken after another instrument
// took the port carry that instrument's identity, and a Yes that cannot be
// carried out is told and asked again. No keeps the tests held for the rest
// of the run: every test and connection asks again, and No again takes no
// test, whatever the firmware and however the test is started.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "control/RecordCommands.h"
#include "control/TestFileOpen.h"
#include "control/TestFileSave.h"
#include "records/ArchiveQuestion.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/SimModel.h"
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
    using TestControlEndToEnd::TestControlEndToEnd;

    // The bytes Save As writes of the current record.
    std::string SavedCurrentTest()
    {
        const std::string path = folder.File("current.venk");
        EXPECT_TRUE(SaveTestFile(*doc, CString::FromUtf8(path)));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The instrument goes silent until the connection looks for one;
    // then this one answers, and the connection's question (if any) gets
    // the next answer.
    void SwapInstrument(const char* model, uint16_t firmware, uint32_t serial)
    {
        const size_t from = ui.StatusCount();
        sim.SetFaults(SimFaults{.silentRequests = -1});
        ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
        const size_t connecting = ui.StatusCount();
        sim.Configure([&](SimInstrument& s) {
            s = SimulatedInstrument(*FindSimModel(model), firmware);
            s.serial = serial;
        });
        sim.SetFaults(SimFaults{});
        ASSERT_TRUE(ui.WaitForStatus("Listening", connecting));
    }
    // (model, serial, firmware) of every test in the profiles folder, in the
    // order they were stored.
    std::vector<std::string> StoredIdentities() const
    {
        std::vector<std::string> tests;
        std::vector<std::filesystem::path> files = DatabaseFiles(folder.Root() / "profiles");
        // The archives are older than the working file's tests.
        std::stable_partition(files.begin(), files.end(),
                              [](const std::filesystem::path& f) { return f.filename() != "KOLM_tmp.db"; });
        for (const std::filesystem::path& file : files)
            for (const auto& row :
                 RawSqlite(file.string()).Rows("select SysType, SN, Ver from kolm_test_data order by ID"))
                tests.push_back(row.at(0) + " " + row.at(1) + " " + row.at(2));
        return tests;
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
// the test as it is: the test on screen is still the transmittance test, and
// Save As writes it as it was. Yes puts it aside, whole with its identity, and
// the screen shows what the emptied list holds: no test, the identity of the
// instrument connected.
class HeldTestAnswer : public HeldTestIdentity, public ::testing::WithParamInterface<int> {};

TEST_P(HeldTestAnswer, TheConnectionsQuestionKeepsTheTestsIdentityWhereverItIs)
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

    // The instrument connected is the light-source one.
    EXPECT_EQ(0, TheConnectedInstrument().typeCode);
    EXPECT_EQ(1220, TheConnectedInstrument().firmwareVersion);
    const CSpectDataInfo current = doc->CurrentRecord();
    RawSqlite raw(WorkingFile());
    if (answer == IDNO) {
        EXPECT_EQ(25, current.TypeCode);
        EXPECT_EQ(CString(u"VENK-760"), current.SysType);
        EXPECT_EQ(1210, current.Ver);
        EXPECT_EQ(4242, current.SN);
        EXPECT_EQ(before, SavedCurrentTest());
        EXPECT_EQ("VENK-760", raw.Value("select group_concat(SysType) from kolm_test_data"));
        EXPECT_EQ(1u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
        EXPECT_TRUE(Archives().empty());
    } else {
        EXPECT_EQ(0, current.HasData);
        EXPECT_EQ(0, current.ID);
        EXPECT_EQ(0, current.TypeCode);
        EXPECT_EQ(1220, current.Ver);
        EXPECT_EQ(0.0f, current.Lx);
        EXPECT_EQ("0", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ(0u, doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
        ASSERT_EQ(1u, Archives().size());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"VENK-760", "1210", "4242"}}),
                  RawSqlite(Archives()[0]).Rows("select SysType, Ver, SN from kolm_test_data"));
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

// The instrument on the port is replaced by another (the first goes silent,
// the other answers on the same port) after two tests; the next test is the
// new instrument's whatever was answered to the questions about the tests
// held: stored and shown with its model, serial number and firmware, while
// the two tests before keep the first instrument's, wherever they are kept.
struct Swap {
    const char* name;
    const char* before;
    uint16_t beforeFirmware;
    const char* after;
    uint16_t afterFirmware;
    uint32_t afterSerial;
    std::vector<int> answers;  // to the questions that come, in order
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.name; }

class SwappedInstrument : public HeldTestIdentity, public ::testing::WithParamInterface<Swap> {
protected:
    SwappedInstrument()
        : HeldTestIdentity(SimulatedInstrument(*FindSimModel(GetParam().before), GetParam().beforeFirmware))
    {
    }
};

TEST_P(SwappedInstrument, TheNextTestCarriesTheNewInstrumentsIdentity)
{
    const Swap& swap = GetParam();
    Connect();
    for (size_t n = 1; n <= 2; ++n) {
        RunToListening([&] { control->OnSingleTest(); });
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == n; }));
    }
    ASSERT_EQ(0, boxes.Count());
    for (int answer : swap.answers)
        boxes.Answer(answer);
    SwapInstrument(swap.after, swap.afterFirmware, swap.afterSerial);
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 3; }));
    EXPECT_EQ(int(swap.answers.size()), boxes.Count());

    const std::string first = std::string(swap.before) + " 123456 " + std::to_string(swap.beforeFirmware);
    const std::string next =
        std::string(swap.after) + " " + std::to_string(swap.afterSerial) + " " + std::to_string(swap.afterFirmware);
    EXPECT_EQ((std::vector<std::string>{first, first, next}), StoredIdentities());
    const CSpectDataInfo shown = ui.Read([](const RecordingUi& u) { return u.appended.back(); });
    const CSpectDataInfo current = doc->CurrentRecord();
    for (const CSpectDataInfo& r : {shown, current}) {
        EXPECT_EQ(CString::FromUtf8(swap.after), r.SysType);
        EXPECT_EQ(FindSimModel(swap.after)->typeCode, r.TypeCode);
        EXPECT_EQ(int(swap.afterSerial), r.SN);
        EXPECT_EQ(swap.afterFirmware, r.Ver);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedInstrument,
    ::testing::Values(
        Swap{"AnotherTypeYesAtTheConnection", "VENK-750T", 1220, "KOLM-630UV", 1300, 777, {IDYES}},
        // No keeps the tests; the firmware still differs, so the test asks again.
        Swap{"AnotherTypeNoAtTheConnectionYesAtTheTest", "VENK-750T", 1220, "KOLM-630UV", 1300, 777, {IDNO, IDYES}},
        Swap{"AnotherModelOfTheSameFirmware", "VENK-470", 1220, "VENK-750T", 1220, 4242, {IDYES}},
        // Nothing tells the two apart but the serial number: no question comes.
        Swap{"TheSameModelWithAnotherSerial", "VENK-750T", 1220, "VENK-750T", 1220, 777, {}}),
    [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

// Another program holds the working database's write lock, so a reading
// waits (pending), when another instrument takes the port. Yes to the
// question cannot archive the tests held while that reading waits: the
// operator is told where they stay, nothing changes, and the next test asks
// again. Once the other program let go, Yes archives them, the reading that
// waited among them in its order, and the new instrument's test is stored
// alone.
class TypeChangeBesideAnotherProgram : public HeldTestIdentity {
protected:
    TypeChangeBesideAnotherProgram() : HeldTestIdentity(SimulatedInstrument(*FindSimModel("VENK-750T"), 1220)) {}

    void TestShown(size_t n)
    {
        RunToListening([&] { control->OnSingleTest(); });
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == n; }));
    }
};

TEST_F(TypeChangeBesideAnotherProgram, YesIsCarriedOutOnlyOnceTheReadingThatWaitsIsStored)
{
    const std::string first = "VENK-750T 123456 1220";
    Connect();
    TestShown(1);
    std::optional<OtherProgramWrites> other(std::in_place, WorkingFile());
    TestShown(2);
    ASSERT_EQ(1, boxes.Count()) << "the reading not stored is told";
    ASSERT_EQ(1, doc->Pending().count);

    boxes.Answer(IDYES);
    SwapInstrument("KOLM-630UV", 1300, 777);
    ASSERT_EQ(3, boxes.Count());
    EXPECT_EQ(TestsNotArchivedText({.why = RefusalCause::InUse}, false), boxes.Texts().back());
    EXPECT_EQ(std::vector<std::string>{first}, StoredIdentities());
    EXPECT_EQ(1, doc->Pending().count);
    EXPECT_EQ(2u, doc->Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));

    // The next test asks again; refused the same way, it takes no reading.
    boxes.Answer(IDYES);
    control->OnSingleTest();
    ASSERT_EQ(5, boxes.Count());
    EXPECT_EQ(TestsNotArchivedText({.why = RefusalCause::InUse}, false), boxes.Texts().back());
    EXPECT_TRUE(Listening());
    EXPECT_EQ(2u, ui.Read([](const RecordingUi& u) { return u.appended.size(); }));

    other.reset();
    boxes.Answer(IDYES);
    TestShown(3);
    EXPECT_EQ(6, boxes.Count());
    EXPECT_EQ((std::vector<std::string>{first, first, "KOLM-630UV 777 1300"}), StoredIdentities());
    EXPECT_EQ(1u, Archives().size());
    EXPECT_EQ(0, doc->Pending().count);
}

// The ways a test is started.
enum class TestStart { SingleTest, ContinuousTest, Key };

const char* StartName(TestStart start)
{
    switch (start) {
    case TestStart::SingleTest:
        return "SingleTest";
    case TestStart::ContinuousTest:
        return "ContinuousTest";
    case TestStart::Key:
        break;
    }
    return "Key";
}

void PrintTo(TestStart start, std::ostream* out) { *out << StartName(start); }

// The English interface while it lives.
class EnglishInterface {
public:
    EnglishInterface() : m_saved(g_english.exchange(1)) {}
    ~EnglishInterface() { g_english = m_saved; }
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;

private:
    int m_saved;
};

// Two tests of one instrument are held when another model of another type
// but the same firmware takes the port, and the operator keeps them (No).
// However the next test is started, it asks again; No again takes no test
// (nothing is sampled), says why in the status bar, and the two tests stay
// listed and stored. Yes then archives them, and the new instrument's test
// is stored alone.
class KeptAgainstAnotherInstrument : public HeldTestIdentity, public ::testing::WithParamInterface<TestStart> {
protected:
    KeptAgainstAnotherInstrument() : HeldTestIdentity(SimulatedInstrument(*FindSimModel("VENK-470"), 1220)) {}

    size_t Notes()
    {
        return ui.Read([](const RecordingUi& u) { return u.notes.size(); });
    }
    size_t Shown()
    {
        return ui.Read([](const RecordingUi& u) { return u.appended.size(); });
    }
    // A test started the parameter's way.
    void StartTheTest()
    {
        switch (GetParam()) {
        case TestStart::SingleTest:
            return control->OnSingleTest();
        case TestStart::ContinuousTest:
            return control->OnContinuousTest();
        case TestStart::Key:
            return sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        }
    }
    // Its question answered No: back to listening once the refusal is noted.
    void KeptByTheTest()
    {
        const size_t notes = Notes();
        boxes.Answer(IDNO);
        StartTheTest();
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.notes.size() == notes + 1; }));
        ASSERT_TRUE(Listening());
    }
    // The same answered Yes: back to listening once a reading is shown (a
    // continuous test stopped after its first).
    void ArchivedByTheTest()
    {
        const size_t shown = Shown();
        boxes.Answer(IDYES);
        StartTheTest();
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() > shown; }));
        if (GetParam() == TestStart::ContinuousTest)
            control->OnStopTest();
        ASSERT_TRUE(Listening());
    }

    const EnglishInterface m_english;
};

TEST_P(KeptAgainstAnotherInstrument, EveryTestAsksAgainAndNoTakesNoneUntilYes)
{
    const std::string first = "VENK-470 123456 1220";
    const std::string next = "VENK-750T 4242 1220";
    Connect();
    for (size_t n = 1; n <= 2; ++n) {
        RunToListening([&] { control->OnSingleTest(); });
        ASSERT_TRUE(ui.WaitFor([&](const RecordingUi& u) { return u.appended.size() == n; }));
    }
    boxes.Answer(IDNO);
    SwapInstrument("VENK-750T", 1220, 4242);
    ASSERT_EQ(1, boxes.Count());

    sim.ClearRequests();
    for (int round = 1; round <= 2; ++round) {
        KeptByTheTest();
        ASSERT_EQ(1 + round, boxes.Count()) << "no question at test " << round;
        EXPECT_EQ(ArchiveQuestionText(ArchiveQuestion::OtherInstrument), boxes.Texts().back());
        EXPECT_EQ("No test was taken: the tests held are of another instrument type or version, and they are kept.",
                  ui.Read([](const RecordingUi& u) { return u.notes.back(); }));
    }
    EXPECT_TRUE(RequestsWith(kStartSample).empty()) << "a test was begun";
    EXPECT_EQ(2u, Shown());
    EXPECT_EQ((std::vector<std::string>{first, first}), StoredIdentities());
    EXPECT_TRUE(Archives().empty());
    EXPECT_EQ(2u, doc->Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));

    ArchivedByTheTest();
    EXPECT_EQ(4, boxes.Count());
    ASSERT_EQ(1u, Archives().size());
    EXPECT_EQ("2", RawSqlite(Archives()[0]).Value("select count(*) from kolm_test_data"));
    const std::vector<std::string> stored = StoredIdentities();
    ASSERT_GE(stored.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{first, first}), std::vector<std::string>(stored.begin(), stored.begin() + 2));
    for (auto it = stored.begin() + 2; it != stored.end(); ++it)
        EXPECT_EQ(next, *it);
}

INSTANTIATE_TEST_SUITE_P(Starts, KeptAgainstAnotherInstrument,
                         ::testing::Values(TestStart::SingleTest, TestStart::ContinuousTest, TestStart::Key),
                         [](const ::testing::TestParamInfo<TestStart>& info) { return StartName(info.param); });

// No measurement decodes at the connection, so its firmware is unknown, and
// the tests held are of the same model at another firmware: nothing tells
// them apart before a test, whose reading does. The reading is not kept
// beside them unasked: No drops it, ends the test with sampling stopped and
// the supply off, and says why; Yes archives the tests held and keeps it.
TEST_F(HeldTestIdentity, AReadingOfAnotherFirmwareAsksWhenTheConnectionCouldNotTell)
{
    const EnglishInterface english;
    for (int n = 0; n < 2; ++n) {
        CSpectDataInfo held = TestOf("ZQ-LM-07", 0, 1210);
        ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    }
    control->SetRecordsInstrument(0, 1210);
    auto decodes = std::make_shared<std::atomic<int>>(0);
    sim.Configure([decodes](SimInstrument& s) {
        s.measurementSource = [decodes, body = s.measurementBody](const SimInstrument&) {
            return *decodes ? body : Bytes(body.begin(), body.begin() + 100);
        };
    });
    MeterSimulator supply;
    UseSupply(supply);
    Connect();
    ASSERT_FALSE(TheConnectedInstrument().FirmwareKnown());
    ASSERT_EQ(0, boxes.Count());
    *decodes = 1;

    boxes.Answer(IDNO);
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(Listening());
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(ArchiveQuestionText(ArchiveQuestion::OtherInstrument), boxes.Texts().back());
    EXPECT_EQ(std::vector<std::string>{"No test was taken: the tests held are of another instrument type or version, "
                                       "and they are kept."},
              ui.Read([](const RecordingUi& u) { return u.notes; }));
    EXPECT_EQ(0u, ui.Read([](const RecordingUi& u) { return u.appended.size(); }));
    EXPECT_EQ((std::vector<std::string>(2, "ZQ-LM-07 0 1210")), StoredIdentities());
    EXPECT_EQ(2u, doc->Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));
    const std::vector<SimRequest> requests = sim.Requests();
    const auto last = [&](uint8_t command) {
        return std::find_if(requests.rbegin(), requests.rend(),
                            [&](const SimRequest& r) { return r.command == command; });
    };
    ASSERT_NE(requests.rend(), last(kStartSample));
    EXPECT_TRUE(last(kStopSample) < last(kStartSample)) << "sampling was left running";
    const std::vector<Bytes> sent = supply.Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(off, sent.back()) << "the supply was left on";

    boxes.Answer(IDYES);
    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    EXPECT_EQ(2, boxes.Count());
    ASSERT_EQ(1u, Archives().size());
    EXPECT_EQ("2", RawSqlite(Archives()[0]).Value("select count(*) from kolm_test_data"));
    EXPECT_EQ((std::vector<std::string>{"ZQ-LM-07 0 1210", "ZQ-LM-07 0 1210", "ZQ-LM-07 123456 1220"}),
              StoredIdentities());
}

// The tests kept against the instrument (No) make way for a test file of the
// instrument's type (Yes to the file's own question). The file is judged by
// its type alone: the instrument's tests follow it unasked.
TEST_F(HeldTestIdentity, AFileOfTheInstrumentsTypeInPlaceOfTheTestsKeptTakesItsTestsUnasked)
{
    for (int n = 0; n < 2; ++n) {
        CSpectDataInfo held = TestOf("KOLM-630", 600, 1210);
        ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    }
    control->SetRecordsInstrument(600, 1210);
    boxes.Answer(IDNO);
    Connect();
    ASSERT_EQ(1, boxes.Count());

    const std::string file = folder.File("instrument.venk");
    WriteTestFileOf(TestOf("ZQ-LM-07", 0, 1210), file);
    boxes.Answer(IDYES);
    ASSERT_EQ(1, OpenChosenFiles(*doc, {CString(file)}));
    ASSERT_EQ(2, boxes.Count());
    // As the view does once a file is opened.
    control->SetRecordsInstrument(doc->CurrentRecord().TypeCode);

    RunToListening([&] { control->OnSingleTest(); });
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() == 1; }));
    EXPECT_EQ(2, boxes.Count());
    EXPECT_EQ(
        (std::vector<std::string>{"KOLM-630 0 1210", "KOLM-630 0 1210", "ZQ-LM-07 0 1210", "ZQ-LM-07 123456 1220"}),
        StoredIdentities());
}

}  // namespace
