// Readings the working database does not take while another program holds
// its write lock: pending, listed and told as not stored, stored in their
// order before any later reading and before the working file is archived or
// replaced, and kept by the exit (archived with the rest, or in a file of
// their own while the other program still holds the lock). Each reading is
// told apart by its illuminance; none may be lost or stored twice.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "tests/control/TestControlFixture.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/OtherProgramWrites.h"

namespace {

CSpectDataInfo Reading(float lx, int typeCode = 600, const char16_t* model = u"KOLM-630")
{
    CSpectDataInfo r;
    r.TypeCode = typeCode;
    r.SysType = model;
    r.Lx = lx;
    r.WaveStart = 380;
    r.WaveEnd = 780;
    r.HasData = 1;
    return r;
}

// The database files of the folder, each with the illuminances of its tests in ID order.
std::map<std::string, std::vector<long>> TestsByFile(const std::filesystem::path& folder)
{
    std::map<std::string, std::vector<long>> files;
    for (const std::filesystem::path& file : DatabaseFiles(folder)) {
        RawSqlite raw(file.string());
        std::vector<long>& lux = files[file.filename().string()];
        for (const std::vector<std::string>& row : raw.Rows("select Lx from kolm_test_data order by ID"))
            lux.push_back(std::lround(std::stod(row.at(0))));
    }
    return files;
}

// How often each illuminance is stored over all the files.
std::map<long, int> StoredCounts(const std::filesystem::path& folder)
{
    std::map<long, int> counts;
    for (const auto& [name, lux] : TestsByFile(folder))
        for (long value : lux)
            ++counts[value];
    return counts;
}

// The IDs and illuminances of the tests listed.
std::vector<std::pair<int, long>> Listed(const CKOLMDoc& doc)
{
    return doc.Read([](const KOLMDocData& d) {
        std::vector<std::pair<int, long>> listed;
        for (std::size_t i = 0; i < d.m_checkList.size(); ++i)
            listed.emplace_back(d.m_checkList[i].first, std::lround(d.m_spectDataList[i].Lx));
        return listed;
    });
}

class NotedChanges : public DocumentListener {
public:
    void OnDocumentChanged(const DocumentChange& change) override
    {
        std::lock_guard lock(m_mutex);
        m_changes.push_back(change);
    }
    std::vector<DocumentChange> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_changes, {});
    }

private:
    std::mutex m_mutex;
    std::vector<DocumentChange> m_changes;
};

class PendingReadings : public ::testing::Test {
protected:
    std::filesystem::path Profiles() const { return folder.Root() / "profiles"; }
    std::string WorkingFile() const { return (Profiles() / "KOLM_tmp.db").string(); }

    static void Store(CKOLMDoc& doc, float lx)
    {
        CSpectDataInfo r = Reading(lx);
        ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
    }
    static void Refused(CKOLMDoc& doc, float lx)
    {
        CSpectDataInfo r = Reading(lx);
        EXPECT_NE(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
        EXPECT_EQ(0, r.ID);
    }
    // Ticks the rows of these illuminances only.
    static void Tick(CKOLMDoc& doc, const std::vector<long>& lux)
    {
        doc.Edit([&](KOLMDocData& d) {
            for (std::size_t i = 0; i < d.m_checkList.size(); ++i)
                d.m_checkList[i].second =
                    std::find(lux.begin(), lux.end(), std::lround(d.m_spectDataList[i].Lx)) != lux.end();
        });
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
};

using Ids = std::vector<std::pair<int, long>>;
using Lux = std::vector<long>;

// While another program writes, readings are listed without an ID and stored
// nowhere; once it lets go, the next reading stores them first, in their
// order. Whether or not it let go, the exit loses none of them and stores
// none twice: archived with the rest, or else written into a file of their
// own, and the operator told where.
TEST_F(PendingReadings, AReadingRefusedWhileAnotherProgramWritesIsStoredInOrderAndSurvivesTheExit)
{
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go before the exit" : "still writing at the exit");
        std::filesystem::remove_all(Profiles());
        const int asked = boxes.Count();
        {
            std::optional<OtherProgramWrites> other;
            {
                CKOLMDoc doc;
                Store(doc, 1);
                Store(doc, 2);
                other.emplace(WorkingFile());
                Refused(doc, 3);
                Refused(doc, 4);
                EXPECT_EQ(Ids({{1, 1}, {2, 2}, {0, 3}, {0, 4}}), Listed(doc));
                EXPECT_EQ(Lux({1, 2}), TestsByFile(Profiles())["KOLM_tmp.db"]);
                if (letGo) {
                    // The other program lets go and is closed.
                    other.reset();
                    Store(doc, 5);
                    EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), Listed(doc));
                    EXPECT_EQ(Lux({1, 2, 3, 4, 5}), TestsByFile(Profiles())["KOLM_tmp.db"]);
                    EXPECT_EQ(5, doc.CurrentRecord().ID);
                }
            }
            other.reset();
        }
        const std::map<std::string, std::vector<long>> files = TestsByFile(Profiles());
        if (letGo) {
            ASSERT_EQ(1u, files.size());
            EXPECT_EQ(Lux({1, 2, 3, 4, 5}), files.begin()->second) << files.begin()->first;
            EXPECT_EQ(asked, boxes.Count());
        } else {
            // The working file stays with its tests, for the next start to offer.
            ASSERT_EQ(2u, files.size());
            EXPECT_EQ(Lux({1, 2}), files.at("KOLM_tmp.db"));
            const auto own =
                std::find_if(files.begin(), files.end(), [](const auto& file) { return file.first != "KOLM_tmp.db"; });
            EXPECT_EQ(Lux({3, 4}), own->second) << own->first;
            EXPECT_EQ(FileFormatBytes(Profiles() / own->first), std::make_pair(1, 1)) << "one rollback-journal file";
            // Told where the readings went, then where the tests stay.
            ASSERT_EQ(asked + 2, boxes.Count());
            const std::vector<CString> texts = boxes.Texts();
            EXPECT_NE(std::string::npos, texts[texts.size() - 2].ToUtf8().find("profiles/" + own->first))
                << texts[texts.size() - 2].ToUtf8();
            EXPECT_EQ(TestsNotArchivedText({.why = RefusalCause::InUse}, true), texts.back());
        }
        for (const auto& [lux, count] : StoredCounts(Profiles()))
            EXPECT_EQ(1, count) << lux << " lx stored " << count << " times";
    }
}

// The pending reading on screen gives way to a stored test (a row double-
// clicked, the lists loaded again): once stored, the reading's ID goes to its
// row only, and the test on screen keeps its own.
TEST_F(PendingReadings, AReadingStoredLateNeverGivesItsIdToAnotherCurrentTest)
{
    const struct {
        const char* name;
        std::function<void(CKOLMDoc&)> replace;
    } replacements[] = {
        {"a stored test made current", [](CKOLMDoc& doc) { ASSERT_TRUE(SelectTestRecord(doc, 1)); }},
        {"the lists loaded again", [](CKOLMDoc& doc) { ASSERT_EQ(2, doc.LoadWorkingDatabase(nullptr)); }},
    };
    for (const auto& replacement : replacements) {
        SCOPED_TRACE(replacement.name);
        std::filesystem::remove_all(Profiles());
        CKOLMDoc doc;
        Store(doc, 1);
        Store(doc, 2);
        {
            OtherProgramWrites other(WorkingFile());
            Refused(doc, 3);
            replacement.replace(doc);
        }
        const CSpectDataInfo shown = doc.CurrentRecord();
        ASSERT_NE(3.0f, shown.Lx);
        doc.StorePendingReadings();
        ASSERT_EQ(0, doc.Pending().count);
        EXPECT_EQ(shown.ID, doc.CurrentRecord().ID);
        EXPECT_EQ(shown.Lx, doc.CurrentRecord().Lx);
        EXPECT_EQ(Lux({1, 2, 3}), TestsByFile(Profiles())["KOLM_tmp.db"]);
    }
}

// The document tells its listener which readings are pending (the data
// list marks them) and, once stored, that they are, and why they wait; a
// try that waits for nobody stores them once the other program let go, and
// the current record gets its ID.
TEST_F(PendingReadings, TheListenerHearsWhatIsPendingWhyAndWhenItIsStored)
{
    CKOLMDoc doc;
    NotedChanges changes;
    doc.SetListener(&changes);
    Store(doc, 1);
    changes.Take();
    OtherProgramWrites other(WorkingFile());
    Refused(doc, 2);
    Refused(doc, 3);
    std::vector<DocumentChange> noted = changes.Take();
    ASSERT_EQ(2u, noted.size());
    for (std::size_t i = 0; i < noted.size(); ++i) {
        EXPECT_EQ(DocumentChange::Kind::Added, noted[i].kind);
        EXPECT_EQ(int(i) + 1, noted[i].first);
        EXPECT_TRUE(noted[i].pending);
    }
    EXPECT_EQ(2, doc.Pending().count);
    EXPECT_EQ(RefusalCause::InUse, doc.Pending().why);

    doc.StorePendingReadings();
    EXPECT_EQ(2, doc.Pending().count) << "stored while the other program writes";
    EXPECT_TRUE(changes.Take().empty());

    other.LetGo();
    doc.StorePendingReadings();
    EXPECT_EQ(0, doc.Pending().count);
    noted = changes.Take();
    ASSERT_EQ(1u, noted.size());
    EXPECT_EQ(DocumentChange::Kind::Stored, noted[0].kind);
    EXPECT_EQ(1, noted[0].first);
    EXPECT_EQ(2, noted[0].count);
    EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 3}}), Listed(doc));
    EXPECT_EQ(3, doc.CurrentRecord().ID);
    EXPECT_EQ(3.0f, doc.CurrentRecord().Lx);
    doc.SetListener(nullptr);
}

// Nothing puts the working file's tests aside or replaces the file while a
// reading is pending: a reading of another type, a renewal (a type change,
// the bar-code setting) and Open Database are refused while the other
// program writes, and once it let go the pending reading is stored first and
// archived with the tests before it.
TEST_F(PendingReadings, NothingArchivesOrReplacesTheWorkingFileBeforeThePendingReadings)
{
    const struct {
        const char* name;
        std::function<bool(CKOLMDoc& doc, const CString& otherDatabase)> archive;
        Lux after;  // the working file's tests after it
    } operations[] = {
        {"a reading of another type",
         [](CKOLMDoc& doc, const CString&) {
             CSpectDataInfo other = Reading(9, 602, u"KOLM-630P");
             return doc.AddReading(other) == CKOLMDoc::AddResult::Stored;
         },
         {9}},
        {"renewing the working database",
         [](CKOLMDoc& doc, const CString&) { return doc.RenewWorkingDatabase().done; },
         {}},
        {"Open Database",
         [](CKOLMDoc& doc, const CString& path) {
             return doc.ReplaceWorkingDatabase(path) == CKOLMDoc::ReplaceResult::Replaced;
         },
         {}},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        std::filesystem::remove_all(Profiles());
        std::filesystem::remove(folder.File("empty.db"));
        CKOLMDoc doc;
        ASSERT_EQ(CKOLMDoc::CopyResult::Saved, doc.CopyWorkingDatabase(folder.Path("empty.db")));
        Store(doc, 1);
        Store(doc, 2);
        {
            OtherProgramWrites other(WorkingFile());
            Refused(doc, 3);
            EXPECT_FALSE(operation.archive(doc, folder.Path("empty.db")));
            EXPECT_EQ(Ids({{1, 1}, {2, 2}, {0, 3}}), Listed(doc));
            ASSERT_EQ(1u, TestsByFile(Profiles()).size()) << "nothing archived";
        }
        ASSERT_TRUE(operation.archive(doc, folder.Path("empty.db")));
        std::map<std::string, std::vector<long>> files = TestsByFile(Profiles());
        ASSERT_EQ(2u, files.size());
        EXPECT_EQ(operation.after, files.at("KOLM_tmp.db"));
        files.erase("KOLM_tmp.db");
        EXPECT_EQ(Lux({1, 2, 3}), files.begin()->second) << "the archive " << files.begin()->first;
        EXPECT_EQ(0, doc.Pending().count);
    }
}

// Save Database stores the pending readings first: a copy without them
// would be taken for the whole run. While the other program writes, the
// file chosen is left as it was and the readings stay pending; once it let
// go, the copy holds every reading in its order.
TEST_F(PendingReadings, SaveDatabaseStoresThemFirstOrWritesNothing)
{
    CKOLMDoc doc;
    Store(doc, 1);
    const std::string copy = folder.File("copy.db");
    folder.Write("copy.db", "kept");
    const auto content = [&] {
        std::ifstream in(copy, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    {
        OtherProgramWrites other(WorkingFile());
        Refused(doc, 2);
        Refused(doc, 3);
        EXPECT_EQ(CKOLMDoc::CopyResult::ReadingsPending, doc.CopyWorkingDatabase(CString::FromUtf8(copy)));
        EXPECT_TRUE(content() == "kept") << "the file chosen was written";
        EXPECT_EQ(2, doc.Pending().count);
        EXPECT_EQ(RefusalCause::InUse, doc.Pending().why);
        EXPECT_EQ(Ids({{1, 1}, {0, 2}, {0, 3}}), Listed(doc));
    }
    ASSERT_EQ(CKOLMDoc::CopyResult::Saved, doc.CopyWorkingDatabase(CString::FromUtf8(copy)));
    EXPECT_EQ(0, doc.Pending().count);
    EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 3}}), Listed(doc));
    std::vector<long> copied;
    for (const std::vector<std::string>& row : RawSqlite(copy).Rows("select Lx from kolm_test_data order by ID"))
        copied.push_back(std::lround(std::stod(row.at(0))));
    EXPECT_EQ(Lux({1, 2, 3}), copied);
}

// Delete Selected takes pending readings as it takes stored ones: gone for
// good, the others kept in their order; a pending current reading deleted
// gives way to the first stored test.
TEST_F(PendingReadings, APendingReadingDeletedIsNeverStoredAndTheOthersKeepTheirOrder)
{
    {
        CKOLMDoc doc;
        Store(doc, 1);
        {
            OtherProgramWrites other(WorkingFile());
            Refused(doc, 2);
            Refused(doc, 3);
            Refused(doc, 4);
        }
        Tick(doc, {3});
        ASSERT_FALSE(doc.DeleteCheckedTests().refused);
        EXPECT_EQ(Ids({{1, 1}, {0, 2}, {0, 4}}), Listed(doc));
        EXPECT_EQ(4.0f, doc.CurrentRecord().Lx);
        Store(doc, 5);
        EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 4}, {4, 5}}), Listed(doc));

        {
            OtherProgramWrites other(WorkingFile());
            Refused(doc, 6);
        }
        Tick(doc, {6});
        ASSERT_FALSE(doc.DeleteCheckedTests().refused);
        EXPECT_EQ(0, doc.Pending().count);
        EXPECT_EQ(1, doc.CurrentRecord().ID);
        EXPECT_EQ(1.0f, doc.CurrentRecord().Lx);
    }
    const std::map<long, int> stored = StoredCounts(Profiles());
    EXPECT_EQ((std::map<long, int>{{1, 1}, {2, 1}, {4, 1}, {5, 1}}), stored);
}

// Rows of readings not stored yet, and only they, checked while another
// program holds the working file: Delete Selected deletes them from memory
// without writing the file (which would be refused), the lists hear of it,
// the first row left is shown in place of the current one deleted, and the
// readings are never stored, neither while it holds the file nor after.
TEST_F(PendingReadings, DeletingOnlyPendingRowsWritesNothingWhileAnotherProgramHoldsTheFile)
{
    {
        CKOLMDoc doc;
        NotedChanges changes;
        doc.SetListener(&changes);
        Store(doc, 1);
        Store(doc, 2);
        OtherProgramWrites other(WorkingFile());
        Refused(doc, 3);
        Refused(doc, 4);
        Refused(doc, 5);
        changes.Take();
        Tick(doc, {3, 5});
        const DeleteSelectedResult result = doc.DeleteCheckedTests();
        ASSERT_FALSE(result.refused);
        EXPECT_TRUE(result.currentReloaded);
        EXPECT_EQ(Ids({{1, 1}, {2, 2}, {0, 4}}), Listed(doc));
        EXPECT_EQ(1, doc.Pending().count);
        EXPECT_EQ(1, doc.CurrentRecord().ID);
        EXPECT_EQ(1.0f, doc.CurrentRecord().Lx);
        const std::vector<DocumentChange> noted = changes.Take();
        ASSERT_EQ(1u, noted.size());
        EXPECT_EQ(DocumentChange::Kind::Removed, noted[0].kind);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 1}, {4, 1}}), noted[0].removed);
        doc.StorePendingReadings();
        EXPECT_EQ(Lux({1, 2}), TestsByFile(Profiles())["KOLM_tmp.db"]);

        other.LetGo();
        Store(doc, 6);
        EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 4}, {4, 6}}), Listed(doc));
        doc.SetListener(nullptr);
    }
    EXPECT_EQ((std::map<long, int>{{1, 1}, {2, 1}, {4, 1}, {6, 1}}), StoredCounts(Profiles()));
}

// Stored tests and readings not stored yet checked together while another
// program holds the working file: the database refuses, nothing is deleted
// (the readings neither), and the box says so, why and what to do, in the
// interface's language; the readings are stored once the file is free.
TEST_F(PendingReadings, ARefusedDeleteKeepsThePendingRowsCheckedWithTheStoredOnesAndSaysSo)
{
    const int english = g_english.load();
    {
        CKOLMDoc doc;
        Store(doc, 1);
        Store(doc, 2);
        OtherProgramWrites other(WorkingFile());
        Refused(doc, 3);
        Refused(doc, 4);
        const struct {
            Lux ticked;
            int english;
            const char* box;
        } cases[] = {
            {{1, 3, 4},
             1,
             "The working database is in use by another program.\nCan't delete the selected tests from the "
             "database!\nNothing was deleted: the selected tests are kept, and so are the 2 selected readings not "
             "stored yet.\nClose that program (a database viewer, say), then choose Delete Selected again."},
            {{1, 3, 4},
             0,
             "工作数据库正被其它程序使用：无法从数据库中删除选中的测试数据！\n未删除任何数据：选中的测试数据已保留，"
             "选中的2条尚未保存的读数也已保留。\n请关闭该程序（例如数据库查看器）后再次选择“删除选中”。"},
            {{2, 4},
             1,
             "The working database is in use by another program.\nCan't delete the selected tests from the "
             "database!\nNothing was deleted: the selected tests are kept, and so is the selected reading not "
             "stored yet.\nClose that program (a database viewer, say), then choose Delete Selected again."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.box);
            Tick(doc, c.ticked);
            const DeleteSelectedResult result = doc.DeleteCheckedTests();
            ASSERT_TRUE(result.refused);
            EXPECT_EQ(RefusalCause::InUse, result.why);
            EXPECT_EQ(Ids({{1, 1}, {2, 2}, {0, 3}, {0, 4}}), Listed(doc));
            EXPECT_EQ(2, doc.Pending().count);
            EXPECT_EQ(4.0f, doc.CurrentRecord().Lx);
            const int asked = boxes.Count();
            g_english = c.english;
            TellDeleteRefused(result);
            g_english = english;
            ASSERT_EQ(asked + 1, boxes.Count());
            EXPECT_EQ(c.box, boxes.Texts().back().ToUtf8());
        }
        other.LetGo();
        doc.StorePendingReadings();
        EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 3}, {4, 4}}), Listed(doc));
    }
    EXPECT_EQ((std::map<long, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}), StoredCounts(Profiles()));
}

// Each row gives its own test wherever its test is read (the report, the
// export): a stored test by its ID, a pending reading (ID 0) as held, never
// the first stored test; the document loads nothing for an ID below 1.
TEST_F(PendingReadings, EachListedRowGivesItsOwnTestAndNoIdBelowOneLoadsTheFirstTest)
{
    FullDiskVfs disk;
    CKOLMDoc doc;
    Store(doc, 1);
    Store(doc, 2);
    disk.SetFull(true);
    Refused(doc, 3);
    Refused(doc, 4);
    // Room again, so that the stored tests can be read: the readings stay
    // pending until something stores them.
    disk.SetFull(false);
    Tick(doc, {2, 4});
    const auto read = [&doc](const std::vector<ListedTest>& tests) {
        Ids read;
        for (const ListedTest& test : tests) {
            CSpectDataInfo record;
            EXPECT_TRUE(doc.LoadListedTest(test, record)) << test.id;
            read.emplace_back(test.id, std::lround(record.Lx));
        }
        return read;
    };
    EXPECT_EQ(Ids({{1, 1}, {2, 2}, {0, 3}, {0, 4}}), read(doc.ListedTests(false)));
    EXPECT_EQ(Ids({{2, 2}, {0, 4}}), read(doc.ListedTests(true)));

    for (const int id : {0, -1}) {
        SCOPED_TRACE(id);
        CSpectDataInfo record;
        EXPECT_EQ(0, doc.LoadTestRecords(id, record));
        EXPECT_FALSE(doc.LoadListedTest(ListedTest(id), record));
        CSpectDataInfo current = doc.CurrentRecord();
        CSpectDataInfo reference;
        EXPECT_FALSE(doc.MakeListedTestCurrent(ListedTest(id), current, reference));
        EXPECT_EQ(4.0f, current.Lx);
    }
    // A report's page of the third row: the pending reading, still not stored.
    CSpectDataInfo current = doc.CurrentRecord();
    CSpectDataInfo reference;
    ASSERT_TRUE(doc.MakeListedTestCurrent(doc.ListedTests(false)[2], current, reference));
    EXPECT_EQ(3.0f, current.Lx);
    EXPECT_EQ(0, current.ID);
    EXPECT_EQ(4.0f, reference.Lx);
}

// A pending row double-clicked shows that reading, still not stored (ID 0),
// the test on screen before it the reference; stored later, it gets its own
// ID, not the newest reading's. Delete Selected that leaves only pending
// rows shows the first of them in place of the current one deleted.
TEST_F(PendingReadings, APendingRowIsShownAsItselfAndGetsItsIdOnceStored)
{
    const auto shown = [](const CKOLMDoc& doc) {
        return doc.Read([](const KOLMDocData& d) {
            return std::tuple(d.m_curSpectData.ID, std::lround(d.m_curSpectData.Lx), std::lround(d.m_refSpectData.Lx));
        });
    };
    {
        FullDiskVfs disk;
        CKOLMDoc doc;
        Store(doc, 1);
        disk.SetFull(true);
        Refused(doc, 2);
        Refused(doc, 3);
        ASSERT_TRUE(SelectTestRecord(doc, 2));
        EXPECT_EQ(std::tuple(0, 2L, 3L), shown(doc));
        doc.StorePendingReadings();
        EXPECT_EQ(std::tuple(0, 2L, 3L), shown(doc)) << "shown as stored on a full disk";
        disk.SetFull(false);
        doc.StorePendingReadings();
        EXPECT_EQ(0, doc.Pending().count);
        EXPECT_EQ(Ids({{1, 1}, {2, 2}, {3, 3}}), Listed(doc));
        EXPECT_EQ(std::tuple(2, 2L, 3L), shown(doc));
    }
    std::filesystem::remove_all(Profiles());
    {
        FullDiskVfs disk;
        CKOLMDoc doc;
        disk.SetFull(true);
        Refused(doc, 1);
        Refused(doc, 2);
        disk.SetFull(false);
        Tick(doc, {2});
        const DeleteSelectedResult result = doc.DeleteCheckedTests();
        ASSERT_FALSE(result.refused);
        EXPECT_TRUE(result.currentReloaded);
        EXPECT_EQ(0, doc.CurrentRecord().ID);
        EXPECT_EQ(1.0f, doc.CurrentRecord().Lx);
        doc.StorePendingReadings();
        EXPECT_EQ(Ids({{1, 1}}), Listed(doc));
        EXPECT_EQ(1, doc.CurrentRecord().ID);
    }
}

// A single test while another program writes: the reading is shown without
// an ID, the box says why in the interface's language beside its own words,
// and the next test after the other program let go stores it before its own.
class PendingTestReading : public TestControlEndToEnd {};

TEST_F(PendingTestReading, TheBoxTellsWhyInBothLanguagesAndTheNextTestStoresItFirst)
{
    const int savedEnglish = g_english;
    const struct {
        int english;
        const char* partText;
        const char* reason;
    } languages[] = {
        {1, "The test data could not be saved in the database!\nThe readings are shown but not stored.",
         "The working database is in use by another program: close that program (a database viewer, say)."},
        {0, "测试数据未能保存到数据库！\n读数仅显示，未被保存。",
         "工作数据库正被其它程序使用：请关闭该程序（例如数据库查看器）。"},
    };
    Connect();
    for (const auto& language : languages) {
        SCOPED_TRACE(language.reason);
        g_english = language.english;
        const int asked = boxes.Count();
        {
            OtherProgramWrites other(WorkingFile());
            RunToListening([this] { control->OnSingleTest(); });
        }
        ASSERT_EQ(asked + 1, boxes.Count());
        const std::string text = boxes.Texts().back().ToUtf8();
        EXPECT_EQ(0u, text.find(language.partText)) << text;
        EXPECT_NE(std::string::npos, text.find(language.reason)) << text;
        EXPECT_EQ(0, ui.Read([](const RecordingUi& u) { return u.appended.back().ID; }));

        RunToListening([this] { control->OnSingleTest(); });
        EXPECT_EQ(asked + 1, boxes.Count());
        const std::vector<int> ids = doc->Read([](const KOLMDocData& d) {
            std::vector<int> listed;
            for (const auto& [id, checked] : d.m_checkList)
                listed.push_back(id);
            return listed;
        });
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(ids[ids.size() - 2] + 1, ids.back());
        EXPECT_EQ(int(ids.size()), ids.back()) << "every test listed is stored, in order";
        EXPECT_EQ(std::to_string(ids.size()), RawSqlite(WorkingFile()).Value("select count(*) from kolm_test_data"));
    }
    g_english = savedEnglish;
}

// A continuous test while another program writes: its first readings wait,
// each listed as it comes. The other program lets go while the test waits
// for a later reading, which then stores those waiting first: every reading
// of the test is stored once, its ID in the order the readings came.
TEST_F(PendingTestReading, AContinuousTestsReadingsAreStoredInTheOrderTheyCameWhenTheOtherProgramLetsGo)
{
    // What the simulator's and the test's threads share lives as long as they run.
    auto measured = std::make_shared<std::atomic<int>>(0);
    sim.Configure([measured](SimInstrument& s) {
        s.measurementSource = [measured](const SimInstrument&) {
            return MeasurementBody("ZQ-LM-07", float(++*measured), 4012.0f, 83.25f);
        };
    });
    SetContinuousTiming(0, 0, 0, 0);
    Connect();
    struct Writer {
        std::mutex mutex;
        std::optional<OtherProgramWrites> other;
    };
    auto writer = std::make_shared<Writer>();
    writer->other.emplace(WorkingFile());
    // The test thread's waits run it: after the third reading the other program lets go.
    timing.SetHook([this, writer] {
        std::lock_guard lock(writer->mutex);
        if (writer->other && ui.Read([](const RecordingUi& u) { return u.appended.size(); }) >= 3)
            writer->other.reset();
    });
    const size_t from = ui.StatusCount();
    control->OnContinuousTest();
    ASSERT_TRUE(ui.WaitFor([](const RecordingUi& u) { return u.appended.size() >= 6; }));
    control->OnStopTest();
    ASSERT_TRUE(ui.WaitForStatus("Listening", from + 1));

    const std::vector<CSpectDataInfo> shown = ui.Read([](const RecordingUi& u) { return u.appended; });
    // Three waited; the fourth stored them first, then itself.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(0, shown[i].ID) << i;
    EXPECT_EQ(4, shown[3].ID);
    std::vector<long> lux;
    for (const CSpectDataInfo& r : shown)
        lux.push_back(std::lround(r.Lx));
    EXPECT_EQ(lux, TestsByFile(folder.Root() / "profiles")["KOLM_tmp.db"]);
    Ids listed;
    for (std::size_t i = 0; i < lux.size(); ++i)
        listed.emplace_back(int(i) + 1, lux[i]);
    EXPECT_EQ(listed, Listed(*doc));
    EXPECT_EQ(0, doc->Pending().count);
}

}  // namespace
