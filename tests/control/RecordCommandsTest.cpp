// The record commands on a document with a temporary program folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "platform/ScriptedMessageBox.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/RawSqlite.h"

namespace {

CSpectDataInfo Measurement(float lx)
{
    CSpectDataInfo r;
    r.TypeCode = 600;
    r.SysType = u"KOLM-630";
    r.Lx = lx;
    r.HasData = 1;
    return r;
}

std::vector<float> ListedLux(const CKOLMDoc& doc)
{
    return doc.Read([](const KOLMDocData& d) {
        std::vector<float> lux;
        for (const CSpectDataInfo& r : d.m_spectDataList)
            lux.push_back(r.Lx);
        return lux;
    });
}

class RecordCommandsTest : public ::testing::Test {
protected:
    std::filesystem::path Profiles() const { return folder.Root() / "profiles"; }
    std::string WorkingFile() const { return (Profiles() / "KOLM_tmp.db").string(); }

    int FilesInProfiles() const { return int(DatabaseFiles(Profiles()).size()); }

    // Tests with the lux values 100, 101, ... stored and listed as the test thread does.
    void Store(CKOLMDoc& doc, int count, float firstLux = 100.0f)
    {
        for (int i = 0; i < count; ++i) {
            CSpectDataInfo r = Measurement(firstLux + float(i));
            ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(r));
        }
    }
    static void Check(CKOLMDoc& doc, std::initializer_list<int> rows, int mark = 1)
    {
        for (int row : rows)
            ASSERT_TRUE(CheckTestRecord(doc, row, mark));
    }
    static int Rows(const std::string& file)
    {
        RawSqlite raw(file);
        return std::stoi(raw.Value("select count(*) from kolm_test_data"));
    }

    AppTestFolder folder;
    ScriptedMessageBox boxes;
};

TEST_F(RecordCommandsTest, DeletingEveryTestEmptiesListsAndRestartsIds)
{
    CKOLMDoc doc;
    Store(doc, 3);
    Check(doc, {0, 1, 2});

    const DeleteSelectedResult result = DeleteSelectedTests(doc);
    EXPECT_TRUE(result.listsEmpty);
    EXPECT_TRUE(ListedLux(doc).empty());
    EXPECT_EQ(0, Rows(WorkingFile()));
    EXPECT_EQ(0, doc.Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData; }));

    CSpectDataInfo next = Measurement(200.0f);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(next));
    EXPECT_EQ(1, next.ID);
}

TEST_F(RecordCommandsTest, DeletingTheCurrentTestShowsTheFirstRemainingOne)
{
    CKOLMDoc doc;
    Store(doc, 4);
    // Unchecking takes rows out of the deletion; the last test is the current one.
    Check(doc, {0, 1, 2, 3}, 0);
    Check(doc, {1, 3});

    const DeleteSelectedResult result = DeleteSelectedTests(doc);
    EXPECT_FALSE(result.listsEmpty);
    EXPECT_TRUE(result.currentReloaded);
    EXPECT_EQ(ListedLux(doc), (std::vector<float>{100.0f, 102.0f}));
    EXPECT_EQ(2, Rows(WorkingFile()));
    const CSpectDataInfo current = doc.CurrentRecord();
    EXPECT_EQ(1, current.HasData);
    EXPECT_FLOAT_EQ(100.0f, current.Lx);
    EXPECT_EQ(1, current.ID);

    // Row indexes address the records left: row 1 is the test of 102 lx now.
    ASSERT_TRUE(CheckTestRecord(doc, 1, 0));
    EXPECT_EQ(0, doc.Read([](const KOLMDocData& d) { return d.m_spectDataList[1].Checked; }));
    EXPECT_FALSE(CheckTestRecord(doc, 2, 1));
    EXPECT_FALSE(CheckTestRecord(doc, -1, 1));
    ASSERT_TRUE(SelectTestRecord(doc, 2));
    EXPECT_FLOAT_EQ(102.0f, doc.CurrentRecord().Lx);
    EXPECT_FALSE(SelectTestRecord(doc, 3));
    EXPECT_FALSE(SelectTestRecord(doc, 0));
}

// Rows before the first deleted one keep their place; they, and the rows that
// move up, keep every value, the test time and date included.
TEST_F(RecordCommandsTest, DeletingKeepsTheValuesOfEveryRemainingRow)
{
    CKOLMDoc doc;
    Store(doc, 4);
    doc.Edit([](KOLMDocData& d) {
        for (std::size_t i = 0; i < d.m_spectDataList.size(); ++i) {
            d.m_spectDataList[i].TestDate = u"2026-12-14";
            d.m_spectDataList[i].TestTime = CString::FromUtf8("22:41:0" + std::to_string(i));
        }
    });
    Check(doc, {0, 1, 2, 3}, 0);
    Check(doc, {2});

    DeleteSelectedTests(doc);
    const KOLMDocData data = doc.Read([](const KOLMDocData& d) { return d; });
    ASSERT_EQ(3u, data.m_spectDataList.size());
    const char* times[] = {"22:41:00", "22:41:01", "22:41:03"};
    const float lux[] = {100.0f, 101.0f, 103.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CString(u"2026-12-14"), data.m_spectDataList[i].TestDate);
        EXPECT_EQ(CString::FromUtf8(times[i]), data.m_spectDataList[i].TestTime);
        EXPECT_EQ(lux[i], data.m_spectDataList[i].Lx);
        EXPECT_EQ(CString(u"KOLM-630"), data.m_spectDataList[i].SysType);
    }
}

TEST_F(RecordCommandsTest, SelectingARecordKeepsTheReferenceAsTheLockSays)
{
    struct Case {
        int lockRef;
        bool referenceHeld;
        float expectedReference;
    };
    const Case cases[] = {
        {0, false, 102.0f},  // unlocked: the record shown before becomes the reference
        {0, true, 102.0f},
        {1, false, 102.0f},  // locked and empty: filled once
        {1, true, 55.0f},    // locked and held: kept
    };
    for (const Case& c : cases) {
        AppTestFolder caseFolder;
        CKOLMDoc doc;
        Store(doc, 3);
        doc.Edit([&](KOLMDocData& d) {
            d.m_sysSetting.m_lockRef = c.lockRef;
            d.m_refSpectData = c.referenceHeld ? Measurement(55.0f) : CSpectDataInfo{};
        });
        ASSERT_TRUE(SelectTestRecord(doc, 1));
        const auto [current, reference] =
            doc.Read([](const KOLMDocData& d) { return std::pair(d.m_curSpectData.Lx, d.m_refSpectData.Lx); });
        EXPECT_FLOAT_EQ(100.0f, current) << c.lockRef << c.referenceHeld;
        EXPECT_FLOAT_EQ(c.expectedReference, reference) << c.lockRef << c.referenceHeld;
    }
}

TEST_F(RecordCommandsTest, OpeningAnotherDatabaseArchivesTheWorkingOne)
{
    // Another database with two tests, made by a document of its own folder.
    std::string other;
    {
        AppTestFolder otherFolder;
        CKOLMDoc otherDoc;
        Store(otherDoc, 2, 500.0f);
        other = folder.File("other.db");
        ASSERT_EQ(1, otherDoc.CopyWorkingDatabase(CString(other)));
    }
    CKOLMDoc doc;
    Store(doc, 3);
    ASSERT_EQ(1, FilesInProfiles());

    EXPECT_EQ(OpenDatabaseResult::Replaced, OpenDatabaseInto(doc, CString(other)));
    EXPECT_EQ(2, FilesInProfiles());  // the working database and the archive of the three tests
    EXPECT_EQ(2, Rows(WorkingFile()));
    std::vector<int> ids;
    ASSERT_EQ(1, doc.LoadTestIds(ids));
    CSpectDataInfo first;
    ASSERT_EQ(1, doc.LoadTestRecords(ids.front(), first));
    EXPECT_FLOAT_EQ(500.0f, first.Lx);
}

TEST_F(RecordCommandsTest, TheWorkingDatabaseItselfIsOnlyReloaded)
{
    CKOLMDoc doc;
    Store(doc, 2);
    // Another name of the same file.
    const std::string alias = folder.File("alias.db");
    std::filesystem::create_hard_link(WorkingFile(), alias);

    EXPECT_EQ(OpenDatabaseResult::Reload, OpenDatabaseInto(doc, CString(alias)));
    EXPECT_EQ(SaveDatabaseResult::SameFile, SaveDatabaseAs(doc, CString(alias)));
    EXPECT_EQ(1, FilesInProfiles());
    EXPECT_EQ(2, Rows(WorkingFile()));
}

TEST_F(RecordCommandsTest, AFileThatIsNoDatabaseChangesNothing)
{
    CKOLMDoc doc;
    Store(doc, 2);
    folder.Write("notes.db", "these are not the tests you are looking for");

    EXPECT_EQ(OpenDatabaseResult::CannotOpen, OpenDatabaseInto(doc, folder.Path("notes.db")));
    EXPECT_EQ(OpenDatabaseResult::CannotOpen, OpenDatabaseInto(doc, folder.Path("missing.db")));
    EXPECT_EQ(1, FilesInProfiles());
    EXPECT_EQ(2, Rows(WorkingFile()));

    EXPECT_EQ(SaveDatabaseResult::Saved, SaveDatabaseAs(doc, folder.Path("copy.db")));
    EXPECT_EQ(2, Rows(folder.File("copy.db")));
}

}  // namespace
