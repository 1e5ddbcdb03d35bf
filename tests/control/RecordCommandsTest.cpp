// The record commands on a document with a temporary program folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "platform/Language.h"
#include "platform/ScriptedMessageBox.h"
#include "records/RecordFields.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/OtherProgramWrites.h"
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
    // A database `name` of the test folder with `count` tests of lux 500,
    // 501, ..., made by a document of a folder of its own.
    void SaveOtherDatabase(const std::string& name, int count)
    {
        AppTestFolder otherFolder;
        CKOLMDoc otherDoc;
        Store(otherDoc, count, 500.0f);
        ASSERT_EQ(CKOLMDoc::CopyResult::Saved, otherDoc.CopyWorkingDatabase(CString(folder.File(name))));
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
    // Rows no load can show: their wavelength range is impossible.
    void StoreUnreadableRows(int count)
    {
        RawSqlite raw(WorkingFile());
        for (int i = 0; i < count; ++i)
            raw.Exec("insert into kolm_test_data (SysType, WaveStart, WaveEnd, Lx) values ('KOLM-630', 900, 100, " +
                     std::to_string(900 + i) + ")");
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

// A listed test that cannot be read is told, and the test on screen stays:
// it must not pass for the one chosen.
TEST_F(RecordCommandsTest, ATestThatCannotBeReadIsToldAndTheTestOnScreenStays)
{
    CKOLMDoc doc;
    Store(doc, 2);
    RawSqlite(WorkingFile()).Exec("update kolm_test_data set WaveStart = 900, WaveEnd = 100 where ID = 1");
    const int english = g_english.load();
    const struct {
        int english;
        const char* box;
    } cases[] = {
        {1, "Can't show this test: the working database could not be read or written (the log file \"log.log\" tells "
            "more)!\nThe test shown before stays on screen."},
        {0, "无法显示该测试：无法读取或写入工作数据库（详情见日志文件“log.log”）！\n屏幕上仍显示原来的测试。"},
    };
    for (const auto& c : cases) {
        g_english = c.english;
        const int asked = boxes.Count();
        EXPECT_FALSE(SelectTestRecord(doc, 1));
        ASSERT_EQ(asked + 1, boxes.Count());
        EXPECT_EQ(c.box, boxes.Texts().back().ToUtf8());
        EXPECT_EQ(2, doc.CurrentRecord().ID);
        EXPECT_FLOAT_EQ(101.0f, doc.CurrentRecord().Lx);
        // A row not listed is no test to tell of.
        EXPECT_FALSE(SelectTestRecord(doc, 3));
        EXPECT_EQ(asked + 1, boxes.Count());
    }
    g_english = english;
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

// Only what the lists show and the operator checked goes: rows the load
// could not read stay stored, also when every listed test goes.
TEST_F(RecordCommandsTest, DeleteSelectedLeavesTheTestsTheListsDoNotShow)
{
    CKOLMDoc doc;
    Store(doc, 1);
    StoreUnreadableRows(2);
    Store(doc, 2, 200.0f);
    ASSERT_EQ(3u, ListedLux(doc).size());

    Check(doc, {0, 1, 2});
    const DeleteSelectedResult result = DeleteSelectedTests(doc);
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.listsEmpty);
    EXPECT_TRUE(ListedLux(doc).empty());
    RawSqlite raw(WorkingFile());
    EXPECT_EQ("900,901",
              raw.Value("select group_concat(cast(Lx as int)) from (select Lx from kolm_test_data order by ID)"));
    // Rows whose kind cannot be read are put aside before a new test joins
    // them: they stay stored in an archive.
    CSpectDataInfo next = Measurement(300.0f);
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(next));
    const std::vector<std::filesystem::path> files = DatabaseFiles(Profiles());
    ASSERT_EQ(2u, files.size());
    const std::filesystem::path& archive = files.front().filename() == "KOLM_tmp.db" ? files.back() : files.front();
    EXPECT_EQ("900,901",
              RawSqlite(archive.string())
                  .Value("select group_concat(cast(Lx as int)) from (select Lx from kolm_test_data order by ID)"));
}

// A delete the database refuses changes nothing: the tests stay stored and
// listed, the current one stays current.
TEST_F(RecordCommandsTest, ADeleteTheDatabaseRefusesKeepsEveryTestListed)
{
    CKOLMDoc doc;
    Store(doc, 3);
    Check(doc, {0, 1, 2}, 0);
    Check(doc, {0, 2});
    {
        RawSqlite raw(WorkingFile());
        raw.Exec("create trigger keep before delete on kolm_test_data when old.Lx = 102 "
                 "begin select raise(abort, 'kept'); end");
    }
    const DeleteSelectedResult result = DeleteSelectedTests(doc);
    EXPECT_TRUE(result.refused);
    EXPECT_FALSE(result.listsEmpty);
    EXPECT_FALSE(result.currentReloaded);
    EXPECT_EQ(ListedLux(doc), (std::vector<float>{100.0f, 101.0f, 102.0f}));
    EXPECT_EQ(3, Rows(WorkingFile()));
    const CSpectDataInfo current = doc.CurrentRecord();
    EXPECT_EQ(1, current.HasData);
    EXPECT_EQ(3, current.ID);
    // The marks stay, so the operator can try again once the file takes it.
    EXPECT_EQ(2, doc.Read([](const KOLMDocData& d) { return d.m_checkList[2].second + d.m_checkList[0].second; }));
}

// A spectrum like a lamp's at 3500 K, so that TM-30 has something to compute.
void LampSpectrum(CSpectDataInfo& r)
{
    for (int nm = 380; nm <= 780; ++nm) {
        const double m = nm * 1e-9;
        r.Spect1nmData[nm - 380] = float(1e-28 / (std::pow(m, 5) * (std::exp(0.014388 / (m * 3500.0)) - 1.0)));
    }
    r.CCT = 3500.0f;
    r.WaveStart = 380;
    r.WaveEnd = 780;
}

struct KindCase {
    const char* name;
    int typeCode;
    const char16_t* model;
    bool tm30;  // the reading path computes the TM-30 values and polygons
    int transmittance;
    int reflectance;
    int sampleMode;
};

// A test of the kind, as an instrument gives it, with the options of a
// type-25 instrument and the electrical values of an external meter.
CSpectDataInfo TestOfKind(const KindCase& kind, float lx)
{
    CSpectDataInfo r;
    r.TypeCode = kind.typeCode;
    r.SysType = kind.model;
    r.Ver = 1220;
    r.Lx = lx;
    r.TestDate = u"2026-12-14";
    r.TestTime = u"22:41:05";
    const std::string model = CString(kind.model).ToUtf8();
    std::memcpy(r.ModelBytes, model.data(), std::min<std::size_t>(model.size(), 10));
    std::memcpy(r.DateText, "2026-12-14", 10);
    std::memcpy(r.TimeText, "22:41:05", 8);
    LampSpectrum(r);
    r.Voltage = 220.0f;
    r.Current = 0.5f;
    r.Power = 110.0f;
    r.Pf = 0.98f;
    r.Mark.m_model = u"LED-1";
    r.TransmittanceOption = kind.transmittance;
    r.ReflectanceOption = kind.reflectance;
    r.SampleModeOption = kind.sampleMode;
    r.HasData = 1;
    return r;
}

// The three doors to making a stored test current (the data list's double
// click, Delete Selected's reload and the multi-page print, which asks the
// document with its own copies of the current and reference record) give
// the same record for the same stored test, and that record is the test as
// it was stored, with the TM-30 polygons the reading path gave it. The test
// on screen before it is another test of the same kind; the print's copy of
// it has other options.
TEST_F(RecordCommandsTest, TheThreeDoorsToACurrentTestGiveTheStoredTest)
{
    const KindCase kinds[] = {
        {"illuminance", 0, u"VENK-470", false, 0, 0, 0},
        {"plant with TM-30", 2, u"VENK-470S", true, 0, 0, 0},
        {"multi-function, electrical values kept", 23, u"VENK-470M", true, 0, 0, 0},
        {"transmittance", 25, u"VENK-760T", false, 1, 0, 0},
        {"reflectance", 25, u"VENK-760T", false, 0, 1, 0},
        {"sample mode", 25, u"VENK-760T", false, 0, 0, 1},
    };
    for (const KindCase& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Each door on a document of its own holding the stored test and,
        // current, the test on screen; the record made current and the
        // stored test as the reading path left it and as the database gives it back.
        struct Made {
            CSpectDataInfo current;
            CSpectDataInfo stored;
            CSpectDataInfo loaded;
        };
        const auto through = [&](const std::function<bool(CKOLMDoc&, int id)>& door) {
            AppTestFolder caseFolder;
            CKOLMDoc doc;
            Made made;
            made.stored = TestOfKind(kind, 100.0f);
            EXPECT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(made.stored));
            // Tests of other options are never held together (they are put
            // aside), so the test on screen has the stored test's options.
            CSpectDataInfo onScreen = TestOfKind(kind, 200.0f);
            EXPECT_EQ(CKOLMDoc::AddResult::Stored, doc.AddReading(onScreen));
            EXPECT_TRUE(door(doc, made.stored.ID));
            made.current = doc.CurrentRecord();
            EXPECT_EQ(1, doc.LoadTestRecords(made.stored.ID, made.loaded));
            return made;
        };
        const Made doubleClick = through([](CKOLMDoc& doc, int) { return SelectTestRecord(doc, 1); });
        const Made deleted = through([](CKOLMDoc& doc, int) {
            Check(doc, {0}, 0);
            const DeleteSelectedResult result = DeleteSelectedTests(doc);
            return !result.refused && result.currentReloaded;
        });
        const Made printed = through([](CKOLMDoc& doc, int id) {
            // The page's copy of the record on screen, with other options:
            // the test printed keeps its own.
            CSpectDataInfo current = doc.CurrentRecord();
            current.TransmittanceOption = 1 - current.TransmittanceOption;
            current.SampleModeOption = 1 - current.SampleModeOption;
            CSpectDataInfo reference = doc.Read([](const KOLMDocData& d) { return d.m_refSpectData; });
            const bool made = doc.MakeListedTestCurrent(ListedTest(id), current, reference);
            // The document keeps its own current test; the copy is what the page shows.
            EXPECT_FLOAT_EQ(200.0f, doc.CurrentRecord().Lx);
            doc.Edit([&](KOLMDocData& d) { d.m_curSpectData = current; });
            return made;
        });

        for (const Made* made : {&deleted, &printed}) {
            for (const RecordField& field : RecordFields())
                EXPECT_TRUE(FieldEquals(field, doubleClick.current, made->current)) << field.name;
            EXPECT_EQ(doubleClick.current.GamutTest, made->current.GamutTest);
            EXPECT_EQ(doubleClick.current.GamutRef, made->current.GamutRef);
        }
        const Made& made = doubleClick;
        for (const RecordField& field : RecordFields()) {
            const bool stored = (field.group == FieldGroup::Test || field.group == FieldGroup::Identity ||
                                 field.group == FieldGroup::Mark) &&
                                field.name != "HeaderBytes";
            if (stored) {
                EXPECT_TRUE(FieldEquals(field, made.stored, made.current)) << field.name;
            }
            // The options as the database keeps them with the test.
            if (field.group == FieldGroup::Options) {
                EXPECT_TRUE(FieldEquals(field, made.loaded, made.current)) << field.name;
            }
        }
        EXPECT_EQ(made.stored.ID, made.current.ID);
        EXPECT_EQ(1, made.current.HasData);
        // The polygons the pane draws, as the reading path computed them.
        EXPECT_EQ(made.stored.GamutTest, made.current.GamutTest);
        EXPECT_EQ(made.stored.GamutRef, made.current.GamutRef);
        EXPECT_EQ(kind.tm30, !made.current.GamutTest.empty());
    }
}

TEST_F(RecordCommandsTest, OpeningAnotherDatabaseArchivesTheWorkingOne)
{
    ASSERT_NO_FATAL_FAILURE(SaveOtherDatabase("other.db", 2));
    const std::string other = folder.File("other.db");
    CKOLMDoc doc;
    Store(doc, 3);
    ASSERT_EQ(1, FilesInProfiles());

    EXPECT_EQ(CKOLMDoc::ReplaceResult::Replaced, doc.ReplaceWorkingDatabase(CString(other)));
    EXPECT_EQ(2, FilesInProfiles());  // the working database and the archive of the three tests
    EXPECT_EQ(2, Rows(WorkingFile()));
    std::vector<int> ids;
    ASSERT_EQ(1, doc.LoadTestIds(ids));
    CSpectDataInfo first;
    ASSERT_EQ(1, doc.LoadTestRecords(ids.front(), first));
    EXPECT_FLOAT_EQ(500.0f, first.Lx);
}

// Open Database asks first wherever taking in another file would archive
// tests of this run: listed, rows the lists do not show, readings not stored
// yet, also where no row lists them and the working file holds none (another
// program held it since before the first reading, and the lists were
// emptied, as a change of the bar-code setting empties them when their
// archive is refused). Once the other program let go, the take-in stores
// those readings and archives them: the question was due.
TEST_F(RecordCommandsTest, OpenDatabaseAsksWhileAnyTestWouldBeArchived)
{
    ASSERT_NO_FATAL_FAILURE(SaveOtherDatabase("another.db", 1));
    const std::string another = folder.File("another.db");
    using Other = std::optional<OtherProgramWrites>;
    const auto pending = [this](CKOLMDoc& doc, Other& other) {
        other.emplace(WorkingFile());
        CSpectDataInfo r = Measurement(300.0f);
        ASSERT_EQ(CKOLMDoc::AddResult::Pending, doc.AddReading(r));
    };
    const struct {
        const char* name;
        std::function<void(CKOLMDoc&, Other&)> make;
        bool held;
    } cases[] = {
        {"nothing", [](CKOLMDoc&, Other&) {}, false},
        {"a test listed", [this](CKOLMDoc& doc, Other&) { Store(doc, 1); }, true},
        {"a test the lists do not show",
         [this](CKOLMDoc& doc, Other&) {
             Store(doc, 1);
             doc.ClearTestLists();
         },
         true},
        {"a reading not stored, listed", pending, true},
        {"a reading not stored, listed nowhere",
         [&](CKOLMDoc& doc, Other& other) {
             pending(doc, other);
             ASSERT_FALSE(doc.RenewWorkingDatabase().done);
             doc.ClearTestLists();
             ASSERT_EQ(0, doc.Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));
             ASSERT_EQ(0, Rows(WorkingFile()));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Profiles());
        CKOLMDoc doc;
        Other other;
        c.make(doc, other);
        EXPECT_EQ(c.held, HoldsTestsToArchive(doc));
        if (!other)
            continue;
        other.reset();
        ASSERT_EQ(CKOLMDoc::ReplaceResult::Replaced, doc.ReplaceWorkingDatabase(CString(another)));
        EXPECT_EQ(0, doc.Pending().count);
        for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
            EXPECT_EQ(file.filename() == "KOLM_tmp.db" ? "500.0" : "300.0",
                      RawSqlite(file.string()).Value("select group_concat(Lx) from kolm_test_data"))
                << file;
        EXPECT_EQ(2, FilesInProfiles());
    }
}

TEST_F(RecordCommandsTest, TheWorkingDatabaseItselfIsOnlyReloaded)
{
    CKOLMDoc doc;
    Store(doc, 2);
    // Another name of the same file.
    const std::string alias = folder.File("alias.db");
    std::filesystem::create_hard_link(WorkingFile(), alias);

    EXPECT_EQ(CKOLMDoc::ReplaceResult::Reload, doc.ReplaceWorkingDatabase(CString(alias)));
    EXPECT_EQ(CKOLMDoc::CopyResult::SameFile, doc.CopyWorkingDatabase(CString(alias)));
    EXPECT_EQ(1, FilesInProfiles());
    EXPECT_EQ(2, Rows(WorkingFile()));
}

TEST_F(RecordCommandsTest, AFileThatIsNoDatabaseChangesNothing)
{
    CKOLMDoc doc;
    Store(doc, 2);
    folder.Write("notes.db", "these are not the tests you are looking for");

    EXPECT_EQ(CKOLMDoc::ReplaceResult::CannotOpen, doc.ReplaceWorkingDatabase(folder.Path("notes.db")));
    EXPECT_EQ(CKOLMDoc::ReplaceResult::CannotOpen, doc.ReplaceWorkingDatabase(folder.Path("missing.db")));
    EXPECT_EQ(1, FilesInProfiles());
    EXPECT_EQ(2, Rows(WorkingFile()));

    EXPECT_EQ(CKOLMDoc::CopyResult::Saved, doc.CopyWorkingDatabase(folder.Path("copy.db")));
    EXPECT_EQ(2, Rows(folder.File("copy.db")));
}

}  // namespace

namespace {

// Where tests put aside went, told in the program's own words in both
// languages: how many, one test as one, and the archive's name in the
// profiles folder.
TEST(PutAsideText, TellsHowManyTestsAndTheArchiveInBothLanguages)
{
    const struct {
        int english;
        int tests;
        const char16_t* archive;
        const char16_t* text;
    } cases[] = {
        {1, 12, u"/home/op/kolm/profiles/20261216103000.db", u"12 tests archived as \"profiles/20261216103000.db\""},
        {1, 1, u"/home/op/kolm/profiles/20261216103000.db", u"1 test archived as \"profiles/20261216103000.db\""},
        {0, 12, u"/home/op/kolm/profiles/20261216103000_1.db", u"12条测试数据已归档为“profiles/20261216103000_1.db”"},
        {0, 1, u"/home/op/kolm/profiles/20261216103000_1.db", u"1条测试数据已归档为“profiles/20261216103000_1.db”"},
    };
    const int english = g_english.load();
    for (const auto& c : cases) {
        g_english = c.english;
        EXPECT_EQ(CString(c.text).ToUtf8(), PutAsideText(c.tests, CString(c.archive)).ToUtf8());
    }
    g_english = english;
}

}  // namespace
