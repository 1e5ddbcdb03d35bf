// The document with a temporary program folder and scripted message boxes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "control/KOLMDoc.h"
#include "platform/Archive.h"
#include "platform/Language.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "records/ChromaInfo.h"
#include "records/RecordFields.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CopiedTestRows.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/RefusedArchives.h"
#include "tests/support/SeededSchedule.h"
#include "tests/support/SyncCountingVfs.h"

namespace {

CSpectDataInfo Measurement(int typeCode, const char16_t* model, float lx, int waveStart = 380, int waveEnd = 780)
{
    CSpectDataInfo r;
    r.TypeCode = typeCode;
    r.SysType = model;
    r.Lx = lx;
    r.WaveStart = waveStart;
    r.WaveEnd = waveEnd;
    r.HasData = 1;
    return r;
}

// A copy of the document's data, taken under its lock.
KOLMDocData Data(const CKOLMDoc& doc)
{
    return doc.Read([](const KOLMDocData& d) { return d; });
}

class KOLMDocTest : public ::testing::Test {
protected:
    std::filesystem::path Profiles() const { return folder.Root() / "profiles"; }
    std::string WorkingFile() const { return (Profiles() / "KOLM_tmp.db").string(); }

    std::vector<std::string> ArchivedFiles() const
    {
        std::vector<std::string> names;
        for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
            if (file.filename() != "KOLM_tmp.db")
                names.push_back(file.filename().string());
        return names;
    }

    // Stores `count` tests the way the test thread does.
    void StoreTests(CKOLMDoc& doc, int count, int typeCode = 600, const char16_t* model = u"KOLM-630")
    {
        for (int i = 0; i < count; ++i) {
            CSpectDataInfo r = Measurement(typeCode, model, 100.0f + i);
            ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
        }
    }

    // One reading through the document's path for readings.
    static void Add(CKOLMDoc& doc, CSpectDataInfo reading)
    {
        ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(reading));
    }

    // `count` tests in the document's lists, as loaded from its working
    // database: test n (its ID and illuminance n) copied in one transaction
    // from the first, which was stored as the program stores a reading.
    void LoadFilledDatabase(CKOLMDoc& doc, int count)
    {
        Add(doc, Measurement(600, u"KOLM-630", 1.0f));
        CopyFirstTestUpTo(WorkingFile(), count);
        ASSERT_EQ(count, doc.LoadWorkingDatabase(nullptr));
    }

    int StoredRows()
    {
        RawSqlite raw(WorkingFile());
        return std::stoi(raw.Value("select count(*) from kolm_test_data"));
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
};

// The lists' loads and growth beside the panes' lock, which take the longest:
// a suite of their own, which ctest runs beside the rest.
class KOLMDocListTest : public KOLMDocTest {};

TEST_F(KOLMDocTest, FirstStartUsesBuiltInListsAndDefaults)
{
    CKOLMDoc doc;
    EXPECT_EQ(0, boxes.Count());
    EXPECT_TRUE(std::filesystem::exists(WorkingFile()));
    EXPECT_EQ(CString(WorkingFile()), doc.GetDatabasePath());

    CChromaInfo builtIn;
    ASSERT_FALSE(builtIn.m_regions.empty());
    EXPECT_EQ(builtIn.m_regions.front().m_name, Data(doc).m_curChromaRegion.m_name);
    EXPECT_EQ(builtIn.m_regions.front().m_xPoints, Data(doc).m_curChromaRegion.m_xPoints);
    EXPECT_EQ(CString(u"admin"), Data(doc).m_markInfo.m_operator);
    EXPECT_EQ(CString(u"admin"), Data(doc).m_curSpectData.Mark.m_operator);
    EXPECT_EQ(1, Data(doc).m_sysSetting.m_printHeadFoot);
    EXPECT_EQ(380, Data(doc).m_waveStart);
    EXPECT_EQ(780, Data(doc).m_waveEnd);
    EXPECT_EQ(-1, Data(doc).m_dataType);
    EXPECT_TRUE(Data(doc).m_spectDataList.empty());
}

TEST_F(KOLMDocTest, ConstructionReadsTheSettingsFileAndCopiesTheMark)
{
    const CString cfg = folder.Path("kolm.cfg");
    WritePrivateProfileStringW(u"MARK", u"OPERATOR", u"张工", cfg);
    WritePrivateProfileStringW(u"MARK", u"MODEL", u"LED-7", cfg);
    WritePrivateProfileStringW(u"SETTING", u"LOCKREF", u"1", cfg);
    CKOLMDoc doc;
    EXPECT_EQ(1, Data(doc).m_sysSetting.m_lockRef);
    EXPECT_EQ(CString(u"张工"), Data(doc).m_curSpectData.Mark.m_operator);
    EXPECT_EQ(CString(u"LED-7"), Data(doc).m_curSpectData.Mark.m_model);
}

TEST_F(KOLMDocTest, RestartAsksAndKeepsOrEmptiesTheStoredTests)
{
    // The working file and its log as a program that did not end normally left them.
    const auto copyWithLog = [](const std::string& from, const std::string& to) {
        for (const char* side : {"", "-wal"})
            std::filesystem::copy_file(from + side, to + side, std::filesystem::copy_options::overwrite_existing);
    };
    {
        CKOLMDoc first;
        StoreTests(first, 3);
        copyWithLog(WorkingFile(), folder.File("last.db"));
    }
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        copyWithLog(folder.File("last.db"), WorkingFile());
        const int asked = boxes.Count();
        boxes.Answer(answer);
        CKOLMDoc doc;
        ASSERT_EQ(asked + 1, boxes.Count());
        std::vector<int> ids;
        ASSERT_EQ(1, doc.LoadTestIds(ids));
        EXPECT_EQ(answer == IDYES ? 3u : 0u, ids.size());
        EXPECT_TRUE(Data(doc).m_spectDataList.empty());  // the view reloads them
    }
}

struct ReferenceCase {
    int lockRef;
    float expectedReferenceLx;
};

TEST_F(KOLMDocTest, RollFollowsThePreviousRecordAndLockKeepsTheFirst)
{
    for (ReferenceCase c : {ReferenceCase{0, 2.0f}, ReferenceCase{1, 1.0f}}) {
        SCOPED_TRACE(c.lockRef);
        CKOLMDoc doc;
        doc.Edit([&](KOLMDocData& d) { d.m_sysSetting.m_lockRef = c.lockRef; });
        for (float lx : {1.0f, 2.0f, 3.0f})
            Add(doc, Measurement(600, u"KOLM-630", lx));
        EXPECT_EQ(3.0f, Data(doc).m_curSpectData.Lx);
        EXPECT_EQ(c.expectedReferenceLx, Data(doc).m_refSpectData.Lx);
        ASSERT_EQ(3u, Data(doc).m_spectDataList.size());
        EXPECT_EQ(2.0f, Data(doc).m_spectDataList[1].Lx);
    }
}

TEST_F(KOLMDocTest, TheFirstRecordSetsTheRangeAndLaterOnesWidenIt)
{
    CKOLMDoc doc;
    Add(doc, Measurement(600, u"KOLM-630", 1, 400, 700));
    EXPECT_EQ(400, Data(doc).m_waveStart);
    EXPECT_EQ(700, Data(doc).m_waveEnd);
    Add(doc, Measurement(600, u"KOLM-630", 2, 380, 780));
    Add(doc, Measurement(600, u"KOLM-630", 3, 360, 830));
    Add(doc, Measurement(600, u"KOLM-630", 4, 390, 800));
    EXPECT_EQ(360, Data(doc).m_waveStart);
    EXPECT_EQ(830, Data(doc).m_waveEnd);
    doc.ClearTestLists();
    EXPECT_EQ(380, Data(doc).m_waveStart);
    EXPECT_EQ(780, Data(doc).m_waveEnd);
    EXPECT_TRUE(Data(doc).m_checkList.empty());
    // No test is current once none is listed: the record keeps only the instrument.
    EXPECT_EQ(0, Data(doc).m_curSpectData.HasData);
    EXPECT_EQ(0.0f, Data(doc).m_curSpectData.Lx);
    EXPECT_EQ(CString(u"KOLM-630"), Data(doc).m_curSpectData.SysType);
}

// A commit that fails (here the file may not grow: the disk is full) leaves
// the reading pending, listed and current without an ID, the stored tests as
// they were; the next test stores it first, then itself.
TEST_F(KOLMDocTest, ATestWhoseCommitFailsIsPendingUntilTheNextStoresIt)
{
    CKOLMDoc doc;
    StoreTests(doc, 20);
    CSpectDataInfo reading = Measurement(600, u"KOLM-630", 99.0f);
    CKOLMDoc::AddResult added = CKOLMDoc::AddResult::Stored;
    {
        // The insert's journal fits below the limit; the file's new pages,
        // written at the commit, do not.
        rlimit saved{};
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
        rlimit full = saved;
        full.rlim_cur = std::filesystem::file_size(WorkingFile());
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &full));
        added = doc.AddReading(reading);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(CKOLMDoc::AddResult::Pending, added);
    EXPECT_EQ(0, reading.ID);
    const KOLMDocData data = Data(doc);
    ASSERT_EQ(21u, data.m_spectDataList.size());
    EXPECT_EQ(0, data.m_spectDataList.back().ID);
    EXPECT_EQ(99.0f, data.m_spectDataList.back().Lx);
    EXPECT_EQ(0, data.m_checkList.back().first);
    EXPECT_EQ(0, data.m_curSpectData.ID);
    EXPECT_EQ(99.0f, data.m_curSpectData.Lx);
    EXPECT_EQ(600, data.m_dataType);
    EXPECT_EQ(20, StoredRows());

    CSpectDataInfo next = Measurement(600, u"KOLM-630", 100.0f);
    EXPECT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(next));
    EXPECT_EQ(22, StoredRows());
    EXPECT_EQ(21, Data(doc).m_checkList[20].first);
    EXPECT_EQ(22, next.ID);
    EXPECT_EQ(next.ID, Data(doc).m_checkList.back().first);
}

// A reading of another instrument type than the tests held puts them aside
// (archived) before it is stored: the working database never holds two types.
TEST_F(KOLMDocTest, AReadingOfAnotherTypeArchivesTheHeldTestsBeforeItIsStored)
{
    CKOLMDoc doc;
    StoreTests(doc, 2, 600);
    CSpectDataInfo other = Measurement(602, u"KOLM-630P", 7.0f);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(other));

    RawSqlite raw(WorkingFile());
    EXPECT_EQ("KOLM-630P", raw.Value("select group_concat(distinct SysType) from kolm_test_data"));
    EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data"));
    const std::vector<std::string> archived = ArchivedFiles();
    ASSERT_EQ(1u, archived.size());
    EXPECT_EQ("2", RawSqlite((Profiles() / archived[0]).string()).Value("select count(*) from kolm_test_data"));
    const KOLMDocData data = Data(doc);
    ASSERT_EQ(1u, data.m_spectDataList.size());
    EXPECT_EQ(7.0f, data.m_spectDataList[0].Lx);
    EXPECT_EQ(other.ID, data.m_checkList[0].first);
    EXPECT_EQ(602, data.m_dataType);
}

// A reading of a TM-30 kind: its Rf and Rg are recomputed from its spectrum
// before it is stored, so the database, the list and the current record carry
// the values the panes show.
TEST_F(KOLMDocTest, TheTm30UpdateRunsOnTheReadingBeforeItIsStored)
{
    CKOLMDoc doc;
    CSpectDataInfo reading = Measurement(2, u"VENK-470P", 500.0f);
    const std::vector<double> spectrum = DemoSpectrum();
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        reading.Spect1nmData[i] = float(spectrum[i]);
    reading.CCT = 4000.0f;
    reading.Rf = 1.0f;  // as the instrument sent them
    reading.Rg = 2.0f;
    CSpectDataInfo expected = reading;
    expected.UpdateTm30();
    ASSERT_NE(1.0f, expected.Rf);

    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(reading));
    CSpectDataInfo stored;
    ASSERT_EQ(1, doc.LoadTestRecords(reading.ID, stored));
    EXPECT_EQ(expected.Rf, stored.Rf);
    EXPECT_EQ(expected.Rg, stored.Rg);
    const KOLMDocData data = Data(doc);
    EXPECT_EQ(expected.Rf, data.m_spectDataList.back().Rf);
    EXPECT_EQ(expected.Rg, data.m_spectDataList.back().Rg);
    EXPECT_EQ(expected.Rf, data.m_curSpectData.Rf);
    EXPECT_EQ(expected.GamutTest.size(), data.m_curSpectData.GamutTest.size());
}

// Notes what the document tells, as text, and keeps a row count by it alone.
class ChangeRecorder : public DocumentListener {
public:
    explicit ChangeRecorder(CKOLMDoc& doc) { doc.SetListener(this); }
    void OnDocumentChanged(const DocumentChange& change) override
    {
        switch (change.kind) {
        case DocumentChange::Kind::Added:
            told.push_back("added " + std::to_string(change.first) + "+" + std::to_string(change.count) + " type " +
                           std::to_string(change.testKind.typeCode));
            EXPECT_EQ(rows, change.first);
            rows += change.count;
            break;
        case DocumentChange::Kind::Stored:
            told.push_back("stored " + std::to_string(change.first) + "+" + std::to_string(change.count));
            break;
        case DocumentChange::Kind::Removed: {
            std::string text = "removed";
            for (auto [first, count] : change.removed) {
                text += " " + std::to_string(first) + "+" + std::to_string(count);
                rows -= count;
            }
            told.push_back(text);
            break;
        }
        case DocumentChange::Kind::Cleared:
            // Tests put aside are told with the archive that holds them.
            told.push_back(change.archive.IsEmpty() ? std::string("cleared")
                                                    : "cleared, " + std::to_string(change.archived) + " archived");
            if (!change.archive.IsEmpty()) {
                EXPECT_TRUE(std::filesystem::exists(change.archive.ToUtf8())) << change.archive.ToUtf8();
            }
            rows = 0;
            break;
        }
    }
    std::vector<std::string> told;
    int rows = 0;
};

// Every change of the record list is told once, in order, with what changed:
// a row count kept by the changes alone always equals the list.
TEST_F(KOLMDocTest, TheListenerHearsEveryChangeOfTheListInOrder)
{
    CKOLMDoc doc;
    ChangeRecorder recorder(doc);
    auto listed = [&] { return int(Data(doc).m_spectDataList.size()); };
    StoreTests(doc, 4);
    EXPECT_EQ(recorder.rows, listed());
    for (int row : {1, 2})
        doc.Edit([row](KOLMDocData& d) { d.m_checkList[std::size_t(row)].second = 0; });
    doc.DeleteCheckedTests();
    EXPECT_EQ(recorder.rows, listed());
    CSpectDataInfo other = Measurement(602, u"KOLM-630P", 7.0f);
    Add(doc, other);
    EXPECT_EQ(recorder.rows, listed());
    EXPECT_EQ(1, doc.LoadWorkingDatabase(nullptr));  // the one test of the other type
    EXPECT_EQ(recorder.rows, listed());
    doc.ClearTestLists();
    EXPECT_EQ(recorder.rows, listed());
    EXPECT_EQ(recorder.told,
              (std::vector<std::string>{"added 0+1 type 600", "added 1+1 type 600", "added 2+1 type 600",
                                        "added 3+1 type 600", "removed 0+1 3+1", "cleared, 2 archived",
                                        "added 0+1 type 602", "cleared", "added 0+1 type 602", "cleared"}));
    doc.SetListener(nullptr);
}

// Every database file the program hands out is one self-contained file in
// the rollback journal's format (older readers cannot open a file in the
// write-ahead log's) that holds every test stored: the copy Save Database
// makes, and the archives of the exit, of Open Database and of renewing.
TEST_F(KOLMDocTest, EveryDatabaseHandedOutIsOneRollbackJournalFileWithEveryTest)
{
    const std::string saved = folder.File("saved.db");
    const std::string other = folder.File("other/KOLM_tmp.db");
    {
        TestDatabase otherDatabase(folder.Folder() + CString(u"other/"));
        ASSERT_TRUE(otherDatabase.OpenTempDatabase());
    }
    const auto archive = [this] {
        const std::vector<std::string> archived = ArchivedFiles();
        return archived.size() == 1 ? (Profiles() / archived[0]).string() : std::string();
    };
    const struct {
        const char* name;
        std::function<std::string(std::unique_ptr<CKOLMDoc>& doc)> handOut;
    } cases[] = {
        {"Save Database",
         [&](std::unique_ptr<CKOLMDoc>& doc) {
             EXPECT_EQ(CKOLMDoc::CopyResult::Saved, doc->CopyWorkingDatabase(CString(saved)));
             return saved;
         }},
        {"exit",
         [&](std::unique_ptr<CKOLMDoc>& doc) {
             doc.reset();
             return archive();
         }},
        {"Open Database",
         [&](std::unique_ptr<CKOLMDoc>& doc) {
             EXPECT_EQ(CKOLMDoc::ReplaceResult::Replaced, doc->ReplaceWorkingDatabase(CString(other)));
             return archive();
         }},
        {"renewed",
         [&](std::unique_ptr<CKOLMDoc>& doc) {
             EXPECT_TRUE(doc->RenewWorkingDatabase().done);
             return archive();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Profiles());
        auto doc = std::make_unique<CKOLMDoc>();
        StoreTests(*doc, 25);
        ASSERT_EQ(std::pair(2, 2), FileFormatBytes(WorkingFile())) << "the working file writes through its log";
        const std::string file = c.handOut(doc);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(std::pair(1, 1), FileFormatBytes(file));
        for (const char* side : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(std::filesystem::exists(file + side)) << side;
        RawSqlite raw(file);
        EXPECT_EQ("ok", raw.Value("pragma integrity_check"));
        EXPECT_EQ("25", raw.Value("select count(*) from kolm_test_data"));
        EXPECT_EQ("100.0,124.0", raw.Value("select min(Lx) || ',' || max(Lx) from kolm_test_data"));
    }
}

// The stored tests are read while the restore question waits, and listed
// only after Yes: No leaves nothing of them, and a reading stored before the
// list is loaded is loaded with them.
// The document asks whether to restore the last run's tests, in the
// interface's language: Yes keeps them, No starts an empty working database.
TEST_F(KOLMDocTest, TheRestoreQuestionIsAskedInTheInterfacesLanguage)
{
    {
        CKOLMDoc first;
        StoreTests(first, 2);
    }
    ASSERT_EQ(1u, ArchivedFiles().size());
    const std::filesystem::path last = Profiles() / ArchivedFiles()[0];
    const int english = g_english.exchange(1);
    const struct {
        int language;
        int answer;
        const char16_t* text;
        int kept;
    } cases[] = {{1, IDYES, u"Do you want to restore the last test data?", 2},
                 {0, IDNO, u"是否恢复上次测试的数据？", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::filesystem::copy_file(last, WorkingFile(), std::filesystem::copy_options::overwrite_existing);
        g_english = c.language;
        boxes.Answer(c.answer);
        const int asked = boxes.Count();
        CKOLMDoc doc;
        ASSERT_EQ(asked + 1, boxes.Count());
        const auto box = boxes.AskedBoxes().back();
        EXPECT_EQ(CString(c.text), box.text);
        EXPECT_EQ(CString(u"VENK"), box.caption);
        EXPECT_EQ(UINT(MB_YESNO | MB_ICONINFORMATION), box.type);
        EXPECT_EQ(c.kept, StoredRows());
    }
    g_english = english;
}

TEST_F(KOLMDocListTest, TestsReadWhileTheQuestionWaitsAreListedOnlyAfterYes)
{
    {
        CKOLMDoc first;
        LoadFilledDatabase(first, 300);
    }
    ASSERT_EQ(1u, ArchivedFiles().size());
    std::filesystem::rename(Profiles() / ArchivedFiles()[0], folder.File("last.db"));
    // The question waits until the reader has read every test ahead.
    class SlowAnswer : public IMessageBox {
    public:
        explicit SlowAnswer(int answer) : m_answer(answer) {}
        int Show(const CString&, const CString&, UINT) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return m_answer;
        }

    private:
        int m_answer;
    };
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        std::filesystem::copy_file(folder.File("last.db"), WorkingFile(),
                                   std::filesystem::copy_options::overwrite_existing);
        SlowAnswer slow(answer);
        SetMessageBoxHandler(&slow);
        CKOLMDoc doc;
        SetMessageBoxHandler(&boxes);
        EXPECT_TRUE(Data(doc).m_spectDataList.empty());
        const int expected = answer == IDYES ? 300 : 0;
        EXPECT_EQ(expected, StoredRows());
        EXPECT_EQ(expected, doc.LoadWorkingDatabase(nullptr));
        const KOLMDocData data = Data(doc);
        ASSERT_EQ(std::size_t(expected), data.m_spectDataList.size());
        for (int i = 0; i < expected; ++i)
            ASSERT_EQ(i + 1, data.m_checkList[std::size_t(i)].first);
        // A reading stored now goes into the database the list shows.
        StoreTests(doc, 1);
        EXPECT_EQ(expected + 1, StoredRows());
        EXPECT_EQ(expected + 1, doc.LoadWorkingDatabase(nullptr));
    }
}

// Kills the process at a chosen step of the disk work once armed: each file
// sync and each file deletion SQLite asks for is one step.
class KillAtDiskStep {
public:
    explicit KillAtDiskStep(int step)
    {
        s_step = step;
        SyncCountingVfs::OnDiskStep([] {
            if (s_armed && ++s_steps == s_step)
                raise(SIGKILL);
        });
    }
    static void Arm() { s_armed = true; }

private:
    SyncCountingVfs m_vfs;
    static inline int s_step = 0;
    static inline int s_steps = 0;
    static inline bool s_armed = false;
};

// Writes the ID of every test the document lists to a pipe, as it is told.
class ShownOverPipe : public DocumentListener {
public:
    ShownOverPipe(CKOLMDoc& doc, int fd) : m_doc(doc), m_fd(fd) { doc.SetListener(this); }
    void OnDocumentChanged(const DocumentChange& change) override
    {
        for (int row = change.first; change.kind == DocumentChange::Kind::Added && row < change.first + change.count;
             ++row) {
            const int id = m_doc.Read([&](const KOLMDocData& d) { return d.m_checkList[std::size_t(row)].first; });
            if (write(m_fd, &id, sizeof id) != sizeof id)
                _exit(3);
        }
    }

private:
    CKOLMDoc& m_doc;
    int m_fd;
};

// A child process stores readings through the document and reports the ID
// of each one shown (once the document says it is listed) through a pipe; from
// the fourth reading on it is killed at the chosen disk step. Every test it
// reported shown is in the database afterwards.
TEST_F(KOLMDocTest, AKillDuringACommitLosesNoTestThatWasShown)
{
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE("disk step " + std::to_string(step));
        std::filesystem::remove_all(Profiles());
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KillAtDiskStep vfs(step);
            CKOLMDoc child;
            ShownOverPipe shown(child, fds[1]);
            for (int i = 0; i < 20; ++i) {
                if (i == 3)
                    KillAtDiskStep::Arm();
                CSpectDataInfo r = Measurement(600, u"KOLM-630", float(i));
                child.AddReading(r);
            }
            _exit(0);
        }
        close(fds[1]);
        std::vector<int> shown;
        int id = 0;
        while (read(fds[0], &id, sizeof id) == sizeof id)
            shown.push_back(id);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GE(shown.size(), 3u);
        RawSqlite raw(WorkingFile());
        for (int shownId : shown)
            EXPECT_EQ("1", raw.Value("select count(*) from kolm_test_data where ID=" + std::to_string(shownId)))
                << "test " << shownId << " was shown but is not stored";
        EXPECT_EQ("ok", raw.Value("pragma integrity_check"));
    }
}

// A test file as the program writes it, from a record of the given type.
std::vector<std::uint8_t> TestFile(CSpectDataInfo record)
{
    std::vector<std::uint8_t> bytes;
    {
        CArchive ar(bytes, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return bytes;
}

// The file of a measurement of the named model at firmware 1220.
std::vector<std::uint8_t> InstrumentFile(CSpectDataInfo record, std::string_view model)
{
    std::memcpy(record.ModelBytes, model.data(), model.size());
    record.Ver = 1220;
    return TestFile(record);
}

TEST_F(KOLMDocTest, AnOpenedTestFileIsStoredAndListed)
{
    CKOLMDoc doc;
    StoreTests(doc, 1, 0, u"VENK-470");
    std::vector<std::uint8_t> bytes = InstrumentFile(Measurement(0, u"VENK-470", 55.0f), "VENK-470");

    CArchive ar(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Taken, doc.LoadTestFile(ar));
    EXPECT_EQ(1, Data(doc).m_curSpectData.HasData);
    EXPECT_EQ(2, Data(doc).m_curSpectData.ID);
    EXPECT_EQ(0, Data(doc).m_dataType);
    ASSERT_EQ(2u, Data(doc).m_checkList.size());
    EXPECT_EQ(2, Data(doc).m_checkList[1].first);
    EXPECT_EQ(2, StoredRows());
    // The load replaced the current record before it was listed, so Roll
    // makes the opened record its own reference.
    EXPECT_EQ(2, Data(doc).m_refSpectData.ID);

    CSpectDataInfo stored;
    ASSERT_EQ(1, doc.LoadTestRecords(2, stored));
    EXPECT_EQ(CString(u"VENK-470"), stored.SysType);
    EXPECT_EQ(55.0f, stored.Lx);
}

// A test file opened over two different tests gives two identical tests:
// what the file holds, the product mark in force, and nothing of the test
// that was on screen (its bar code, mark, serial number, electrical values).
TEST_F(KOLMDocTest, TheSameFileOpenedOverTwoDifferentTestsIsStoredTheSame)
{
    CKOLMDoc doc;
    doc.Edit([](KOLMDocData& d) { d.m_markInfo.m_model = u"MARK-IN-FORCE"; });
    const std::vector<std::uint8_t> file = InstrumentFile(Measurement(0, u"VENK-470", 55.0f), "VENK-470");
    const struct {
        const char16_t* barCode;
        const char16_t* mark;
        int sn;
        float volts;
    } shown[] = {{u"BC-A", u"LED-A", 11, 5.0f}, {u"BC-B", u"LED-B", 22, 7.5f}};
    std::vector<int> opened;
    for (const auto& s : shown) {
        CSpectDataInfo test = Measurement(0, u"VENK-470", 100.0f);
        test.BarCode = s.barCode;
        test.Mark.m_model = s.mark;
        test.SN = s.sn;
        test.Voltage = s.volts;
        test.Pf = 0.9f;
        Add(doc, test);
        std::vector<std::uint8_t> bytes = file;
        CArchive ar(bytes, CArchive::load);
        ASSERT_EQ(CKOLMDoc::TakeResult::Taken, doc.LoadTestFile(ar));
        EXPECT_EQ(CString(u"MARK-IN-FORCE"), doc.CurrentRecord().Mark.m_model) << "the opened test is current";
        opened.push_back(doc.CurrentRecord().ID);
    }
    ASSERT_EQ(std::vector<int>({2, 4}), opened);

    CSpectDataInfo first;
    CSpectDataInfo second;
    ASSERT_EQ(1, doc.LoadTestRecords(2, first));
    ASSERT_EQ(1, doc.LoadTestRecords(4, second));
    for (const RecordField& field : RecordFields())
        EXPECT_TRUE(field.name == "ID" || FieldEquals(field, first, second)) << field.name;
    EXPECT_EQ(55.0f, first.Lx);
    EXPECT_EQ(CString(u"MARK-IN-FORCE"), first.Mark.m_model);
    EXPECT_TRUE(first.BarCode.IsEmpty());
    EXPECT_EQ(0, first.SN);
    EXPECT_EQ(0.0f, first.Voltage);
    EXPECT_EQ(0.0f, first.Pf);
}

TEST_F(KOLMDocTest, AFailedInsertShowsTheFileButDeletesNothing)
{
    CKOLMDoc doc;
    StoreTests(doc, 2, 0, u"VENK-470");
    {
        RawSqlite raw(WorkingFile());
        raw.Exec("create trigger refuse before insert on kolm_test_data begin select raise(abort, 'full'); end");
    }
    std::vector<std::uint8_t> bytes = InstrumentFile(Measurement(0, u"VENK-470", 66.0f), "VENK-470");

    CArchive ar(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Taken, doc.LoadTestFile(ar));
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(2, StoredRows());
    EXPECT_EQ(0, Data(doc).m_dataType);
    ASSERT_EQ(3u, Data(doc).m_checkList.size());
    EXPECT_EQ(0, Data(doc).m_checkList[2].first);
    EXPECT_EQ(0, Data(doc).m_curSpectData.ID);
    EXPECT_EQ(1, Data(doc).m_curSpectData.HasData);
    EXPECT_EQ(CString(u"VENK-470"), Data(doc).m_curSpectData.SysType);

    // Deleting the unstored entry deletes nothing stored.
    doc.Edit([](KOLMDocData& d) {
        d.m_checkList[0].second = 0;
        d.m_checkList[1].second = 0;
    });
    EXPECT_FALSE(doc.DeleteCheckedTests().refused);
    EXPECT_EQ(2u, Data(doc).m_checkList.size());
    EXPECT_EQ(2, StoredRows());
}

TEST_F(KOLMDocTest, AcceptedTypeChangeArchivesTheTestsBeforeTakingTheFile)
{
    CKOLMDoc doc;
    StoreTests(doc, 2, 0, u"VENK-470");
    std::vector<std::uint8_t> bytes = InstrumentFile(Measurement(5, u"VENK-470L", 66.0f), "VENK-470L");

    boxes.Answer(IDYES);
    CArchive ar(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Taken, doc.LoadTestFile(ar));
    EXPECT_EQ(1, boxes.Count());
    // The two tests of the other type are kept in an archive; the working
    // database and the lists hold only the file's test.
    const std::vector<std::string> archived = ArchivedFiles();
    ASSERT_EQ(1u, archived.size());
    {
        RawSqlite raw((Profiles() / archived[0]).string());
        EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));
    }
    EXPECT_EQ(1, StoredRows());
    EXPECT_EQ(5, Data(doc).m_dataType);
    ASSERT_EQ(1u, Data(doc).m_spectDataList.size());
    EXPECT_EQ(5, Data(doc).m_spectDataList[0].TypeCode);
    EXPECT_EQ(1, Data(doc).m_checkList[0].first);

    // On No the file is left out and nothing changes.
    CSpectDataInfo other = Measurement(0, u"VENK-470", 1.0f);
    std::memcpy(other.ModelBytes, "VENK-470", 8);
    other.Ver = 1220;
    bytes = TestFile(other);
    boxes.Answer(IDNO);
    CArchive second(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Refused, doc.LoadTestFile(second));
    EXPECT_EQ(1, StoredRows());
    EXPECT_EQ(1u, ArchivedFiles().size());
}

// A question whose answer another thread needs the document for, as when the
// box runs on the UI thread while a test thread appends a reading.
class QuestionWhileAnotherThreadWorks : public IMessageBox {
public:
    explicit QuestionWhileAnotherThreadWorks(CKOLMDoc& doc) : m_doc(doc) { m_previous = SetMessageBoxHandler(this); }
    ~QuestionWhileAnotherThreadWorks() override { SetMessageBoxHandler(m_previous); }
    int Show(const CString&, const CString&, UINT) override
    {
        auto other = std::async(std::launch::async, [this] { return m_doc.CurrentRecord().Lx; });
        otherThreadGotThrough = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        return IDYES;
    }
    bool otherThreadGotThrough = false;

private:
    CKOLMDoc& m_doc;
    IMessageBox* m_previous;
};

TEST_F(KOLMDocTest, OpeningAFileAsksWithoutHoldingTheDocument)
{
    CKOLMDoc doc;
    StoreTests(doc, 1, 0, u"VENK-470");
    std::vector<std::uint8_t> bytes = InstrumentFile(Measurement(5, u"VENK-470L", 66.0f), "VENK-470L");

    QuestionWhileAnotherThreadWorks box(doc);
    CArchive ar(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Taken, doc.LoadTestFile(ar));
    EXPECT_TRUE(box.otherThreadGotThrough);
    EXPECT_EQ(CString(u"VENK-470L"), Data(doc).m_curSpectData.SysType);
}

// The type question of a file answered No while a continuous test appends a
// reading from its own thread.
class RefusalDuringATest : public IMessageBox {
public:
    RefusalDuringATest(CKOLMDoc& doc, CSpectDataInfo reading) : m_doc(doc), m_reading(std::move(reading))
    {
        m_previous = SetMessageBoxHandler(this);
    }
    ~RefusalDuringATest() override { SetMessageBoxHandler(m_previous); }
    int Show(const CString&, const CString&, UINT) override
    {
        std::async(std::launch::async, [this] {
            CSpectDataInfo reading = m_reading;
            m_doc.AddReading(reading);
        }).wait();
        return IDNO;
    }

private:
    CKOLMDoc& m_doc;
    CSpectDataInfo m_reading;
    IMessageBox* m_previous;
};

TEST_F(KOLMDocTest, ARefusedFileLeavesTheCurrentRecordAsTheTestLeftIt)
{
    CKOLMDoc doc;
    StoreTests(doc, 1, 0, u"VENK-470");
    std::vector<std::uint8_t> bytes = InstrumentFile(Measurement(5, u"VENK-470L", 66.0f), "VENK-470L");
    CSpectDataInfo reading = Measurement(0, u"VENK-470", 77.0f);
    reading.HasData = 1;

    RefusalDuringATest box(doc, reading);
    CArchive ar(bytes, CArchive::load);
    EXPECT_EQ(CKOLMDoc::TakeResult::Refused, doc.LoadTestFile(ar));
    const CSpectDataInfo current = doc.CurrentRecord();
    EXPECT_EQ(77.0f, current.Lx) << "the reading the test appended meanwhile";
    EXPECT_EQ(0, current.LoadAccepted);
    EXPECT_EQ(2u, Data(doc).m_spectDataList.size());
    EXPECT_EQ(2, StoredRows());
}

TEST_F(KOLMDocTest, DestructionArchivesTestsWhateverTheCurrentRecord)
{
    {
        CKOLMDoc doc;
        StoreTests(doc, 2);
        doc.Edit([](KOLMDocData& d) {
            d.m_curSpectData = CSpectDataInfo();  // e.g. after Delete Selected
            d.m_markInfo.m_operator = u"李";
            d.m_sysSetting.m_addSecond = 9;
        });
    }
    EXPECT_FALSE(std::filesystem::exists(WorkingFile()));
    auto archived = ArchivedFiles();
    ASSERT_EQ(1u, archived.size());
    EXPECT_EQ(17u, archived[0].size());  // YYYYmmddHHMMSS.db
    RawSqlite raw((Profiles() / archived[0]).string());
    EXPECT_EQ("2", raw.Value("select count(*) from kolm_test_data"));

    const CString cfg = folder.Path("kolm.cfg");
    EXPECT_EQ(CString(u"李"), GetPrivateProfileStringW(u"MARK", u"OPERATOR", u"", cfg));
    EXPECT_EQ(9, GetPrivateProfileIntW(u"SETTING", u"ADDSECOND", 0, cfg));
}

// An exit that cannot put the tests aside, because another program holds the
// working file's write lock or no archive can be made, still ends: the
// working file keeps every test for the next start to offer, no archive is
// made, and the operator is told in the interface's language where the tests
// stay and what to do.
TEST_F(KOLMDocTest, AnExitThatCannotArchiveSaysWhereTheTestsStay)
{
    const int savedEnglish = g_english;
    const struct {
        bool otherProgram;
        int english;
        const char16_t* text;
    } cases[] = {
        {true, 1,
         u"The working database is in use by another program.\nThe tests of this run could not be archived.\nThey "
         u"stay in \"profiles/KOLM_tmp.db\" and are offered at the next start.\nClose that program (a database "
         u"viewer, say) before you start this program again."},
        {true, 0,
         u"工作数据库正被其它程序使用：本次测试数据未能归档。\n数据保留在“profiles/"
         u"KOLM_tmp.db”中，下次启动时会提示恢复。"
         u"\n请在再次启动本程序前关闭该程序（例如数据库查看器）。"},
        {false, 1,
         u"The program may not write to the \"profiles\" folder or to a file in it.\nThe tests of this run could not "
         u"be archived.\nThey stay in \"profiles/KOLM_tmp.db\" and are offered at the next start.\nMake the folder "
         u"and its files writable for the program (check their permissions, and whether the disk is read-only) "
         u"before you start this program again."},
        {false, 0,
         u"本程序无权写入profiles文件夹或其中的文件：本次测试数据未能归档。\n数据保留在“profiles/KOLM_tmp.db”中，"
         u"下次启动时会提示恢复。\n请在再次启动本程序前使本程序可以写入该文件夹及其中的文件（检查其权限，以及磁盘是否为"
         u"只读）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        std::filesystem::remove_all(Profiles());
        g_english = c.english;
        const int asked = boxes.Count();
        {
            std::optional<OtherProgramWrites> other;
            {
                CKOLMDoc doc;
                StoreTests(doc, 2);
                if (c.otherProgram)
                    other.emplace(WorkingFile());
                else
                    doc.SetFileCalls(ArchivesRefused());
            }
            ASSERT_EQ(asked + 1, boxes.Count());
            EXPECT_EQ(CString(c.text), boxes.Texts().back());
        }
        EXPECT_EQ(2, StoredRows());
        EXPECT_TRUE(ArchivedFiles().empty()) << ArchivedFiles().front();
    }
    g_english = savedEnglish;
}

TEST_F(KOLMDocTest, DestructionDeletesAnEmptyDatabaseWhateverTheCurrentRecord)
{
    {
        CKOLMDoc doc;
        StoreTests(doc, 1);
        RawSqlite(WorkingFile()).Exec("delete from kolm_test_data");
        ASSERT_EQ(1, Data(doc).m_curSpectData.HasData);
    }
    EXPECT_FALSE(std::filesystem::exists(WorkingFile()));
    EXPECT_TRUE(ArchivedFiles().empty());
}

// Before a restart: the tests go to an archive and an empty working database
// with its table takes their place; the exit then leaves only that archive.
// The settings and the mark a dialog's OK changed are in "kolm.cfg" as soon
// as they are taken, not only after a clean exit: a child process that takes
// them and is then killed leaves them in the file, and the next start reads them.
TEST_F(KOLMDocTest, SettingsTakenAtOkSurviveAKilledProgram)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        CKOLMDoc doc;
        doc.Edit([](KOLMDocData& d) {
            d.m_sysSetting.m_multiSpect = 1;
            d.m_sysSetting.m_title = u"Lamp report";
            d.m_sysSetting.m_vfSet = 12.34f;
            d.m_markInfo.m_operator = u"张工";
        });
        const char saved = char(doc.SaveSettings());
        if (write(fds[1], &saved, 1) != 1)
            _exit(2);
        for (;;)
            pause();
    }
    close(fds[1]);
    char saved = 0;
    const bool acknowledged = read(fds[0], &saved, 1) == 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(acknowledged);
    ASSERT_EQ(1, saved);
    ASSERT_TRUE(WIFSIGNALED(status));

    const CString cfg = folder.Path("kolm.cfg");
    EXPECT_EQ(CString(u"1"), GetPrivateProfileStringW(u"SETTING", u"MULTISPECT", u"", cfg));
    EXPECT_EQ(CString(u"1234"), GetPrivateProfileStringW(u"SETTING", u"VFSET", u"", cfg));
    EXPECT_EQ(CString(u"张工"), GetPrivateProfileStringW(u"MARK", u"OPERATOR", u"", cfg));
    CKOLMDoc next;
    const KOLMDocData d = Data(next);
    EXPECT_EQ(1, d.m_sysSetting.m_multiSpect);
    EXPECT_EQ(CString(u"Lamp report"), d.m_sysSetting.m_title);
    EXPECT_EQ(CString(u"张工"), d.m_markInfo.m_operator);
    EXPECT_EQ(CString(u"COM1"), d.m_sysSetting.m_comPort);  // the keys not changed are written as they were
}

TEST_F(KOLMDocTest, RenewingArchivesTheTestsAndLeavesAWorkingDatabaseWithItsTable)
{
    {
        CKOLMDoc doc;
        StoreTests(doc, 2);
        ASSERT_TRUE(doc.RenewWorkingDatabase().done);
        EXPECT_TRUE(Data(doc).m_spectDataList.empty());
        EXPECT_TRUE(Data(doc).m_checkList.empty());
        int count = -1;
        EXPECT_EQ(1, doc.CountTestRecords(count));
        EXPECT_EQ(0, count);
        EXPECT_EQ(0, StoredRows());
        ASSERT_EQ(1u, ArchivedFiles().size());
        EXPECT_EQ("2",
                  RawSqlite((Profiles() / ArchivedFiles()[0]).string()).Value("select count(*) from kolm_test_data"));
        // The new database takes tests as at any start, numbered from 1.
        StoreTests(doc, 1);
        EXPECT_EQ(1, Data(doc).m_checkList.front().first);
        RawSqlite(WorkingFile()).Exec("delete from kolm_test_data");
    }
    EXPECT_FALSE(std::filesystem::exists(WorkingFile()));
    EXPECT_EQ(1u, ArchivedFiles().size());
    EXPECT_FALSE(folder.LogContains("no such table")) << folder.Log();
}

// Renewing the working database when its tests cannot be put aside: they
// stay where they are, and nothing asks whether to restore them (a No would
// delete them).
TEST_F(KOLMDocTest, RenewingThatCannotArchiveKeepsTheTestsWithoutAsking)
{
    CKOLMDoc doc;
    StoreTests(doc, 2);
    doc.SetFileCalls(ArchivesRefused());
    boxes.Answer(IDNO);
    const int asked = boxes.Count();
    EXPECT_FALSE(doc.RenewWorkingDatabase().done);
    EXPECT_EQ(asked, boxes.Count());
    EXPECT_EQ(2, StoredRows());
    EXPECT_EQ(2u, Data(doc).m_spectDataList.size());
    int count = -1;
    EXPECT_EQ(1, doc.CountTestRecords(count));
    EXPECT_EQ(2, count);
}

// A reading of another instrument type while the tests held cannot be put
// aside: the reading is not taken (not stored, not listed), the tests stay
// stored, listed and current, and nothing is asked.
TEST_F(KOLMDocTest, AReadingOfAnotherTypeIsNotTakenWhenTheTestsCannotBeArchived)
{
    CKOLMDoc doc;
    StoreTests(doc, 2);
    doc.SetFileCalls(ArchivesRefused());
    const int asked = boxes.Count();
    CSpectDataInfo other = Measurement(602, u"KOLM-630P", 7.0f);
    EXPECT_EQ(CKOLMDoc::AddResult::NotArchived, doc.AddReading(other));
    EXPECT_EQ(CKOLMDoc::TakeResult::NotArchived, doc.TakeLoadedRecord(Measurement(602, u"KOLM-630P", 8.0f)));
    // Why, for the box that tells it: the archive's rename was refused as
    // by a folder the program may not write to.
    EXPECT_EQ(RefusalCause::NotWritable, doc.ArchiveRefusal());
    EXPECT_EQ(asked, boxes.Count());
    EXPECT_EQ(2, StoredRows());
    EXPECT_EQ("KOLM-630", RawSqlite(WorkingFile()).Value("select group_concat(distinct SysType) from kolm_test_data"));
    const KOLMDocData data = Data(doc);
    ASSERT_EQ(2u, data.m_spectDataList.size());
    for (const CSpectDataInfo& r : data.m_spectDataList)
        EXPECT_EQ(600, r.TypeCode);
    EXPECT_EQ(600, data.m_curSpectData.TypeCode);
    EXPECT_FLOAT_EQ(101.0f, data.m_curSpectData.Lx);
}

// Whether a reading puts tests aside follows the tests listed, kept by
// type as the lists change: tests deleted or renewed away leave nothing to
// put aside, and tests listed without an ID (not stored) still count.
TEST_F(KOLMDocTest, TheTypesOfTheListedTestsFollowTheLists)
{
    CKOLMDoc doc;
    StoreTests(doc, 2);
    doc.DeleteCheckedTests();
    ASSERT_TRUE(Data(doc).m_checkList.empty());
    StoreTests(doc, 1, 602, u"KOLM-630P");
    EXPECT_TRUE(ArchivedFiles().empty()) << "an empty working database was put aside";

    ASSERT_TRUE(doc.RenewWorkingDatabase().done);
    ASSERT_EQ(1u, ArchivedFiles().size());
    StoreTests(doc, 1, 600);
    EXPECT_EQ(1u, ArchivedFiles().size()) << "renewed lists still counted the type before";

    // A test the database refused is listed without an ID; one of another
    // type after it stores it and puts it aside, so the lists hold one type.
    RawSqlite(WorkingFile())
        .Exec("create trigger refuse before insert on kolm_test_data "
              "begin select raise(abort, 'full'); end");
    doc.DeleteCheckedTests();
    CSpectDataInfo unstored = Measurement(600, u"KOLM-630", 5.0f);
    ASSERT_EQ(CKOLMDoc::AddResult::Pending, doc.AddReading(unstored));
    RawSqlite(WorkingFile()).Exec("drop trigger refuse");
    StoreTests(doc, 1, 602, u"KOLM-630P");
    const KOLMDocData data = Data(doc);
    ASSERT_EQ(1u, data.m_spectDataList.size());
    EXPECT_EQ(602, data.m_spectDataList.front().TypeCode);
}

TEST_F(KOLMDocTest, TestThreadAndUiThreadShareTheDocument)
{
    CKOLMDoc doc;
    constexpr int kTests = 30;
    std::atomic<int> done = 0;
    std::thread testThread([&] {
        for (int i = 0; i < kTests; ++i) {
            CSpectDataInfo r = Measurement(600, u"KOLM-630", static_cast<float>(i));
            doc.AddReading(r);
        }
        done = 1;
    });
    while (!done) {
        size_t seen = 0;
        doc.Read([&](const KOLMDocData& d) {
            seen = d.m_checkList.size();
            EXPECT_EQ(d.m_checkList.size(), d.m_spectDataList.size());
        });
        // A listed test is stored by the time the database is free again.
        std::vector<int> ids;
        doc.LoadTestIds(ids);
        EXPECT_GE(ids.size(), seen);
    }
    testThread.join();
    std::vector<int> ids;
    ASSERT_EQ(1, doc.LoadTestIds(ids));
    std::vector<int> listed;
    const KOLMDocData data = Data(doc);
    for (auto [id, checked] : data.m_checkList)
        listed.push_back(id);
    EXPECT_EQ(static_cast<size_t>(kTests), listed.size());
    EXPECT_EQ(ids, listed);
}

// The start-up load: every readable stored test in id order (a refused row
// left out), over runs of rows, each one reported with its position.
TEST_F(KOLMDocListTest, LoadWorkingDatabaseAddsEveryReadableTestInOrder)
{
    {
        CKOLMDoc doc;
        StoreTests(doc, 105);
    }
    for (const std::string& name : ArchivedFiles())
        std::filesystem::rename(Profiles() / name, WorkingFile());
    RawSqlite(WorkingFile()).Exec("update kolm_test_data set WaveEnd=5000 where ID=101");
    boxes.Answer(IDYES);  // restore
    CKOLMDoc doc;
    // A test listed but not stored, dropped by the load.
    doc.Edit([](KOLMDocData& d) {
        d.m_spectDataList.push_back(Measurement(600, u"KOLM-630", 1.0f));
        d.m_checkList.emplace_back(0, 1);
    });

    std::vector<int> positions;
    EXPECT_EQ(104, doc.LoadWorkingDatabase([&](int position) {
        positions.push_back(position);
        // Each test is current when it is reported, and the document is free to use.
        doc.Read([](const KOLMDocData& d) { EXPECT_EQ(d.m_spectDataList.back().ID, d.m_curSpectData.ID); });
    }));
    ASSERT_EQ(104u, positions.size());
    EXPECT_EQ(0, positions.front());
    EXPECT_EQ(103, positions.back());
    doc.Read([](const KOLMDocData& d) {
        ASSERT_EQ(104u, d.m_spectDataList.size());
        ASSERT_EQ(104u, d.m_checkList.size());
        EXPECT_EQ(100.0f, d.m_spectDataList[0].Lx);
        EXPECT_EQ(100, d.m_checkList[99].first);
        EXPECT_EQ(102, d.m_checkList[100].first);
        EXPECT_EQ(105, d.m_curSpectData.ID);
        EXPECT_EQ(204.0f, d.m_curSpectData.Lx);
        EXPECT_EQ(104, d.m_refSpectData.ID);
    });
}

// Tests stored and listed with IDs 1, 2, ..., the full list growing in steps,
// while the UI thread reads the list under the panes' lock and toggles check
// marks through Edit. After every step: no test lost or out of order, the
// check list in step with the records, every check mark as last set.
// KOLM_SCHEDULE_SEED repeats a run; the seed is printed on failure.
TEST_F(KOLMDocListTest, TheListGrowsWithoutLosingTestsOrEditsWhileTheUiReadsAndEdits)
{
    SeededSchedule schedule;
    std::mt19937& uiRandom = schedule.Random();
    constexpr int kLoaded = 500;  // a full list, copied in eight steps when it grows
    constexpr int kTests = kLoaded + 30;

    CKOLMDoc doc;
    LoadFilledDatabase(doc, kLoaded);
    std::atomic<bool> done{false};
    std::thread testThread([&, testSeed = schedule.Seed() + 1] {
        std::mt19937 random(testSeed);
        for (int id = kLoaded + 1; id <= kTests; ++id) {
            CSpectDataInfo r = Measurement(600, u"KOLM-630", float(id));
            doc.AddReading(r);
            if (random() % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        }
        done = true;
    });

    std::map<int, int> marks;  // row -> check mark last set; 1 where never set
    auto check = [&](const KOLMDocData& d) {
        ASSERT_EQ(d.m_checkList.size(), d.m_spectDataList.size());
        for (std::size_t row = 0; row < d.m_spectDataList.size(); ++row) {
            const int id = int(row) + 1;
            ASSERT_EQ(id, d.m_spectDataList[row].ID) << "row " << row;
            ASSERT_EQ(id, d.m_checkList[row].first) << "row " << row;
            const auto mark = marks.find(int(row));
            const int expected = mark == marks.end() ? 1 : mark->second;
            ASSERT_EQ(expected, d.m_spectDataList[row].Checked) << "row " << row;
            ASSERT_EQ(expected, d.m_checkList[row].second) << "row " << row;
        }
    };
    bool finished = false;
    while (!finished && !::testing::Test::HasFatalFailure()) {
        finished = done;
        switch (uiRandom() % 3) {
        case 0: {
            auto lock = doc.LockForPanes();
            check(doc.PaneData());
            break;
        }
        case 1:
            doc.Read(check);
            break;
        default:
            doc.Edit([&](KOLMDocData& d) {
                if (d.m_spectDataList.empty())
                    return;
                const std::size_t row = uiRandom() % d.m_spectDataList.size();
                const int mark = marks.contains(int(row)) ? 1 - marks[int(row)] : 0;
                marks[int(row)] = mark;
                d.m_checkList[row].second = mark;
                d.m_spectDataList[row].Checked = mark;
            });
        }
        std::this_thread::sleep_for(std::chrono::microseconds(uiRandom() % 300));
    }
    testThread.join();
    doc.Read(check);
    EXPECT_EQ(std::size_t(kTests), Data(doc).m_spectDataList.size());
}

// A full list grows in steps: the UI thread, asking for the panes' lock again
// and again, gets it many times while one test is being listed.
TEST_F(KOLMDocListTest, TheUiThreadTakesThePanesLockBetweenTheStepsOfTheListsGrowth)
{
    CKOLMDoc doc;
    constexpr std::size_t kFull = 2048;  // the load makes room for exactly these
    LoadFilledDatabase(doc, int(kFull));
    ASSERT_EQ(kFull, doc.Read([](const KOLMDocData& d) { return d.m_spectDataList.capacity(); }));

    std::atomic<bool> listing{false};
    std::atomic<bool> done{false};
    std::thread testThread([&] {
        listing = true;
        CSpectDataInfo r = Measurement(600, u"KOLM-630", 0.0f);
        doc.AddReading(r);
        done = true;
    });
    while (!listing)
        std::this_thread::yield();
    int takenWhileGrowing = 0;
    while (!done) {
        {
            auto lock = doc.LockForPanes();
            if (!done && doc.PaneData().m_spectDataList.size() == kFull)
                ++takenWhileGrowing;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    testThread.join();
    // One hold over the whole copy would let the UI in only before it began.
    EXPECT_GE(takenWhileGrowing, 8);
    doc.Read([](const KOLMDocData& d) {
        ASSERT_EQ(kFull + 1, d.m_spectDataList.size());
        EXPECT_EQ(1.0f, d.m_spectDataList.front().Lx);
        EXPECT_EQ(float(kFull), d.m_spectDataList[kFull - 1].Lx);
        EXPECT_EQ(0.0f, d.m_spectDataList.back().Lx);
    });
}

TEST_F(KOLMDocListTest, ThePanesLockIsFreeWhileATestIsWrittenToDisk)
{
    SyncCountingVfs vfs;
    CKOLMDoc doc;
    // A first test listed: the kind of the next one is known without reading the file.
    CSpectDataInfo first = Measurement(600, u"KOLM-630", 5.0f);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(first));
    // Another connection holds the file: the commit of the next test waits for it.
    RawSqlite other(WorkingFile());
    other.Exec("begin exclusive");
    vfs.Reset();
    std::atomic<int> saved{-1};
    std::thread writer([&] {
        CSpectDataInfo record = Measurement(600, u"KOLM-630", 10.0f);
        saved = doc.AddReading(record) == CKOLMDoc::AddResult::Stored ? 1 : 0;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (vfs.BusySleeps() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(vfs.BusySleeps(), 0) << "the commit never waited for the file";
    // A paint takes the panes' lock and reads the data while the commit
    // waits. Held by the commit, the lock would come only once the commit
    // had given up, and the test would not be stored.
    {
        auto lock = doc.LockForPanes();
        EXPECT_EQ(1u, doc.PaneData().m_spectDataList.size());
    }
    EXPECT_EQ(5.0f, doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.Lx; }));
    other.Exec("commit");
    writer.join();
    EXPECT_EQ(1, saved.load());
}

}  // namespace
