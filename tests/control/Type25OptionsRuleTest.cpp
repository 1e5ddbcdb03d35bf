// A transmittance and reflectance instrument whose options change between
// tests: the tests held (taken, restored after a restart, opened from a
// database, or of another type kept after the type question) are put aside
// in archives when a test of other options comes, never deleted. Each test
// the simulator gives carries its own number as its transmittance, so a test
// can be found in any file.
// KOLM_SCHEDULE_SEED repeats the seeded run; the seed is printed on failure.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "control/RecordCommands.h"
#include "store/TestDatabase.h"
#include "tests/control/DocumentInvariants.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/RefusedArchives.h"
#include "tests/support/SeededSchedule.h"

namespace {

struct Options {
    int transmittance;
    int reflectance;
    int sampleMode;
};

constexpr Options kTransmittanceSample{1, 0, 1};
constexpr Options kReflectanceSample{0, 1, 1};
constexpr Options kReflectanceSource{0, 1, 0};
constexpr Options kTransmittanceSource{1, 0, 0};

// The instrument's test-setting block with the options at 43, 46 and 47.
Bytes SettingsWith(Options o)
{
    Bytes settings(48, 0);
    settings[43] = uint8_t(o.transmittance);
    settings[46] = uint8_t(o.reflectance);
    settings[47] = uint8_t(o.sampleMode);
    return settings;
}

// Numbers the tests of every instrument of the run.
std::atomic<int> g_lastTest{0};

SimInstrument Type25Instrument()
{
    SimInstrument s = LegacyInstrument();
    s.model = "VENK-760";
    s.testSetting = SettingsWith(kTransmittanceSample);
    s.measurementSource = [](const SimInstrument&) {
        Bytes body(6000, 0);
        std::memcpy(body.data(), "VENK-760", 8);
        body[10] = 1220 & 0xFF;
        body[11] = 1220 >> 8;
        PutFloat(body, 36, float(++g_lastTest));  // the transmittance, first of the body
        return body;
    };
    return s;
}

// A test as the program stores it, numbered as the simulator's are.
CSpectDataInfo HeldTest(int typeCode, const char16_t* model, Options o)
{
    CSpectDataInfo r;
    r.TypeCode = typeCode;
    r.SysType = model;
    r.Ver = 1220;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.Transmittance = float(++g_lastTest);
    r.TransmittanceOption = o.transmittance;
    r.ReflectanceOption = o.reflectance;
    r.SampleModeOption = o.sampleMode;
    r.HasData = 1;
    return r;
}

class Type25Options : public TestControlEndToEnd {
protected:
    Type25Options() : TestControlEndToEnd(Type25Instrument())
    {
        // A continuous test (and a single one in sample mode) keeps a reading
        // every 10 s for a minute.
        SetContinuousTiming(0, 10, 0, 1);
    }

    std::filesystem::path Profiles() const { return folder.Root() / "profiles"; }
    std::vector<std::filesystem::path> Archives() const
    {
        std::vector<std::filesystem::path> files;
        for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
            if (file.filename() != "KOLM_tmp.db")
                files.push_back(file);
        return files;
    }

    // The instrument's options are read when it is identified: the link is
    // cut until the connection thread looks for it, then it answers again.
    void Reidentify()
    {
        const size_t from = ui.StatusCount();
        sim.SetFaults(SimFaults{.silentRequests = -1});
        ASSERT_TRUE(ui.WaitForStatus("Connecting", from));
        const size_t connecting = ui.StatusCount();
        sim.SetFaults(SimFaults{});
        ASSERT_TRUE(ui.WaitForStatus("Listening", connecting));
    }
    void SwitchOptions(Options o)
    {
        sim.Configure([&](SimInstrument& s) { s.testSetting = SettingsWith(o); });
        Reidentify();
    }

    // What the view does once the document holds the tests of a file.
    void FollowLoadedTests(int loaded)
    {
        const CSpectDataInfo current = doc->CurrentRecord();
        if (loaded > 0)
            control->SetRecordsInstrument(current.TypeCode, current.Ver);
    }

    // A program killed with tests in its working database, started again and
    // told to restore them. The tests of the run are put back from the
    // archive the document's end made (an empty database leaves none).
    void RestartRestoring()
    {
        control.reset();
        const std::vector<std::filesystem::path> before = Archives();
        doc.reset();
        for (const std::filesystem::path& archive : Archives())
            if (std::find(before.begin(), before.end(), archive) == before.end())
                std::filesystem::copy_file(archive, WorkingFile());
        doc = std::make_unique<CKOLMDoc>();
        const int loaded = doc->LoadWorkingDatabase(nullptr);
        control = std::make_unique<TestControl>(*doc, link, ui, timing);
        control->ApplyTestTiming(doc->Settings());
        FollowLoadedTests(loaded);
        Connect();
    }

    // Open Database of a file, as the command does with the link lent.
    void OpenDatabase(const std::filesystem::path& file)
    {
        const LinkLease lease(*control);
        ASSERT_TRUE(lease.Held());
        ASSERT_EQ(CKOLMDoc::ReplaceResult::Replaced, doc->ReplaceWorkingDatabase(CString(file.string())));
        FollowLoadedTests(doc->LoadWorkingDatabase(nullptr));
    }

    // Every test ever listed is in the working database or in an archive,
    // every file is sound, and the working database holds one kind.
    void ExpectNoTestLost()
    {
        doc->Read([&](const KOLMDocData& d) {
            for (const CSpectDataInfo& r : d.m_spectDataList)
                m_everListed.insert(int(r.Transmittance));
        });
        std::set<int> kept;
        for (const std::filesystem::path& file : DatabaseFiles(Profiles())) {
            RawSqlite raw(file.string());
            EXPECT_EQ("ok", raw.Value("pragma integrity_check")) << file;
            for (const std::vector<std::string>& row :
                 raw.Rows("select cast(Transmittance as integer) from kolm_test_data"))
                kept.insert(std::stoi(row.at(0)));
        }
        for (int test : m_everListed)
            EXPECT_TRUE(kept.contains(test)) << "test " << test << " is in no file";
        ExpectListedTestsStoredOfOneKind(*doc, WorkingFile());
    }

    std::vector<int> ListedTests()
    {
        return doc->Read([](const KOLMDocData& d) {
            std::vector<int> tests;
            for (const CSpectDataInfo& r : d.m_spectDataList)
                tests.push_back(int(r.Transmittance));
            return tests;
        });
    }

    std::set<int> m_everListed;
};

// Tests held from each place they come from, then a test of the instrument
// with each setting of its options: the held tests stay listed beside it
// when their options are the instrument's, and go to one sound archive
// otherwise (with those of another type kept after No to the type question).
TEST_F(Type25Options, HeldTestsFromEveryOriginAreKeptOrArchivedByTheTestsOptions)
{
    enum class Origin { RestoredFromAnOlderDatabase, RestoredWithTheirOptions, OpenedDatabase, OtherTypeAfterNo };
    struct Case {
        const char* what;
        Origin origin;
        Options instrument;
        bool keptListed;
    };
    const Case cases[] = {
        {"an older database's tests restored, transmittance", Origin::RestoredFromAnOlderDatabase, kTransmittanceSample,
         false},
        {"an older database's tests restored, reflectance", Origin::RestoredFromAnOlderDatabase, kReflectanceSample,
         true},
        {"transmittance tests restored, transmittance", Origin::RestoredWithTheirOptions, kTransmittanceSample, true},
        {"a database opened, light source", Origin::OpenedDatabase, kReflectanceSource, false},
        {"type-0 tests kept after No, transmittance", Origin::OtherTypeAfterNo, kTransmittanceSource, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control.reset();
        doc.reset();
        std::filesystem::remove_all(Profiles());
        m_everListed.clear();
        sim.Configure([&](SimInstrument& s) { s.testSetting = SettingsWith(c.instrument); });
        std::vector<int> held;
        const auto store = [&](const CString& folderPath, Options o) {
            TestDatabase db(folderPath);
            ASSERT_TRUE(db.OpenTempDatabase());
            for (int i = 0; i < 2; ++i) {
                CSpectDataInfo r = HeldTest(25, u"VENK-760", o);
                ASSERT_EQ(0, db.InsertTestRecord(r));
                held.push_back(int(r.Transmittance));
            }
        };
        const CString profiles(Profiles().string() + "/");
        switch (c.origin) {
        case Origin::RestoredFromAnOlderDatabase: {
            store(profiles, kTransmittanceSource);
            // As an earlier version stored them: no options kept.
            RawSqlite(WorkingFile()).Exec("delete from kolm_test_extra where Name like '%Option'");
            break;
        }
        case Origin::RestoredWithTheirOptions:
            store(profiles, kTransmittanceSample);
            break;
        case Origin::OpenedDatabase:
            store(CString(folder.File("elsewhere/")), kTransmittanceSample);
            break;
        case Origin::OtherTypeAfterNo:
            break;
        }
        doc = std::make_unique<CKOLMDoc>();
        const int restored = doc->LoadWorkingDatabase(nullptr);
        control = std::make_unique<TestControl>(*doc, link, ui, timing);
        control->ApplyTestTiming(doc->Settings());
        FollowLoadedTests(restored);
        if (c.origin == Origin::OtherTypeAfterNo) {
            for (int i = 0; i < 2; ++i) {
                CSpectDataInfo r = HeldTest(0, u"VENK-470", kTransmittanceSample);
                ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(r));
                held.push_back(int(r.Transmittance));
            }
            FollowLoadedTests(2);
            boxes.Answer(IDNO);
        }
        Connect();
        if (c.origin == Origin::OpenedDatabase)
            OpenDatabase(folder.Root() / "elsewhere" / "KOLM_tmp.db");
        ASSERT_EQ(held, ListedTests());
        ASSERT_NO_FATAL_FAILURE(ExpectNoTestLost());
        const size_t archivesBefore = Archives().size();

        RunToListening([&] { control->OnContinuousTest(); });
        ExpectNoTestLost();
        const std::vector<int> listed = ListedTests();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(c.keptListed, listed.front() == held.front());
        EXPECT_EQ(c.keptListed ? archivesBefore : archivesBefore + 1, Archives().size());
        if (!c.keptListed) {
            RawSqlite archive(Archives().back().string());
            EXPECT_EQ(std::to_string(held.size()), archive.Value("select count(*) from kolm_test_data"));
        }
        const CSpectDataInfo last = doc->CurrentRecord();
        EXPECT_EQ(c.instrument.transmittance, last.TransmittanceOption);
        EXPECT_EQ(c.instrument.reflectance, last.ReflectanceOption);
        EXPECT_EQ(c.instrument.sampleMode, last.SampleModeOption);
    }
}

// An instrument whose option bytes are neither 0 nor 1 takes its tests with
// those options off, and such a test is restored after a restart like any
// other (a stored 2 would be a damaged row).
TEST_F(Type25Options, AnOptionByteOtherThanOneIsOffAndItsTestIsRestored)
{
    sim.Configure([&](SimInstrument& s) { s.testSetting = SettingsWith({2, 1, 3}); });
    Connect();
    RunToListening([&] { control->OnSingleTest(); });
    const std::vector<int> taken = ListedTests();
    ASSERT_EQ(1u, taken.size());
    const CSpectDataInfo test = doc->CurrentRecord();
    EXPECT_EQ(0, test.TransmittanceOption);
    EXPECT_EQ(1, test.ReflectanceOption);
    EXPECT_EQ(0, test.SampleModeOption);
    ASSERT_NO_FATAL_FAILURE(RestartRestoring());
    EXPECT_EQ(taken, ListedTests());
}

// Tests, option changes, restarts that restore and Open Database of an
// archive in a random order: after every step each test ever listed is in
// the working database or in a sound archive.
TEST_F(Type25Options, ASeededRunOfOptionChangesLosesNoTest)
{
    SeededSchedule pick;
    const Options settings[] = {kTransmittanceSample, kReflectanceSample, kReflectanceSource, kTransmittanceSource};

    Connect();
    std::string steps;
    const int count = SeededSchedule::Steps(14);
    for (int step = 0; step < count; ++step) {
        const int action = pick(5);
        steps += std::to_string(action) + " ";
        SCOPED_TRACE("steps " + steps);
        switch (action) {
        case 0:
            ASSERT_NO_FATAL_FAILURE(SwitchOptions(settings[pick(4)]));
            break;
        case 1:
            RunToListening([&] { control->OnSingleTest(); });
            break;
        case 2:
            RunToListening([&] { control->OnContinuousTest(); });
            break;
        case 3:
            ASSERT_NO_FATAL_FAILURE(RestartRestoring());
            break;
        default:
            if (const std::vector<std::filesystem::path> archives = Archives(); !archives.empty()) {
                ASSERT_NO_FATAL_FAILURE(OpenDatabase(archives[std::size_t(pick(int(archives.size())))]));
            }
            break;
        }
        ExpectNoTestLost();
        if (HasFailure())
            return;
    }
    EXPECT_FALSE(m_everListed.empty());
}

// The tests held cannot be archived: the reading is neither stored nor
// listed nor shown, the operator is told so and why, and the tests stay.
TEST_F(Type25Options, AReadingWhoseHeldTestsCannotBeArchivedIsNotTakenAndTheOperatorIsTold)
{
    const int english = g_english.exchange(1);
    Connect();
    CSpectDataInfo held = HeldTest(25, u"VENK-760", kReflectanceSample);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc->AddReading(held));
    const int boxesBefore = boxes.Count();
    doc->SetFileCalls(ArchivesRefused());

    RunToListening([&] { control->OnSingleTest(); });
    g_english = english;
    EXPECT_EQ(0, ui.Read([](const RecordingUi& u) { return int(u.appended.size()); }));
    EXPECT_EQ(std::vector<int>{int(held.Transmittance)}, ListedTests());
    EXPECT_EQ(held.ID, doc->CurrentRecord().ID);
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    ASSERT_EQ(boxesBefore + 1, boxes.Count());
    // The archive's rename was refused as a folder the program may not write to refuses it.
    EXPECT_EQ("The program may not write to the \"profiles\" folder or to a file in it.\nThe tests held are of "
              "another instrument type or option setting and could not be archived in the \"profiles\" folder!\nThe "
              "new readings are neither stored nor shown; the tests held are kept.\nMake the folder and its files "
              "writable for the program (check their permissions, and whether the disk is read-only) first.",
              boxes.Texts().back().ToUtf8());
}

}  // namespace
