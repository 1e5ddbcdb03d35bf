// Open Database of a file with side files the program cannot use whole, or
// of a file with no test to take, says what happened in the interface's
// language: a journal SQLite can roll back only in part is asked about
// first (No changes nothing), a journal not applied beside the file's own
// log is told, and a file none of whose rows is a test is refused. A set the
// start kept aside is named as the start named it, and the box says that
// the start offered what it could read of it then. A disk without room for
// SQLite's recovery of a set is named as full, and nothing changes; so is one
// without an inode for a new file, and a file system that gives no second
// name, each as what it is.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "SimulatedProgramTest.h"
#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/NoRenameFlags.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"

namespace {

namespace fs = std::filesystem;

// A working database of the folder holding tests 1 to `tests`, its writer
// still running when `crashed` (its log holds them), else ended.
void WriteTestsInto(const fs::path& folder, int tests, bool crashed, std::string& file, std::string& log)
{
    fs::create_directories(folder);
    TestDatabase writer(CString(folder.string() + "/"));
    ASSERT_TRUE(writer.OpenTempDatabase());
    for (int serial = 1; serial <= tests; ++serial) {
        CSpectDataInfo r = SerialReading(serial);
        ASSERT_EQ(0, writer.InsertTestRecord(r));
    }
    if (!crashed)
        writer.CloseConnection();
    file = ReadBytes(folder / "KOLM_tmp.db");
    log = ReadBytes(folder / "KOLM_tmp.db-wal");
}

// The file's own hot journal of a writer killed in a change larger than its
// cache, damaged past the header page's record.
std::string DamagedOwnJournal(const std::string& path)
{
    std::string journal = JournalOfAKilledWriter(path, "update kolm_test_data set Ri=randomblob(60)");
    // The sector size at byte 20 of the header, then records of a page
    // number, the page and a checksum that sums a byte in 200 of the page.
    const std::size_t sector = std::size_t(std::uint8_t(journal[22])) << 8 | std::uint8_t(journal[23]);
    const std::size_t byte = sector + (4 + 4096 + 4) + 4 + 4096 - 200;
    if (journal.size() > byte)
        journal[byte] = char(journal[byte] ^ 0x01);
    return journal;
}

class OpenDatabaseSideFilesTest : public ListeningProgramTest {
protected:
    OpenDatabaseSideFilesTest() : ListeningProgramTest(DemoInstrument()) {}

    void StartIn(const char* locale)
    {
        ASSERT_TRUE(app.InitInstance({}, locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
    }
    // Open Database of the file at `path`; the boxes it showed.
    std::vector<ScriptedMessageBox::Asked> Open(const std::string& path)
    {
        view->SetFileChooser([path](bool, const QString&) { return CString(path); });
        const std::size_t before = boxes.AskedBoxes().size();
        EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
        const std::vector<ScriptedMessageBox::Asked> asked = boxes.AskedBoxes();
        return {asked.begin() + std::ptrdiff_t(before), asked.end()};
    }
    fs::path Chosen() const { return folder.Path() / "chosen"; }
    fs::path Profiles() const { return folder.Path() / "profiles"; }
};

TEST_F(OpenDatabaseSideFilesTest, WhatWasNotTakenIsSaidInTheInterfacesLanguage)
{
    std::string file;
    std::string log;
    WriteTestsInto(folder.Path() / "own", 20, false, file, log);
    const std::string partial = (Chosen() / "partial.db").string();
    WriteBytes(partial, ReadBytes(folder.Path() / "own/KOLM_tmp.db"));
    WriteBytes(partial + "-journal", DamagedOwnJournal((folder.Path() / "own/KOLM_tmp.db").string()));
    // The file's own log of four tests beside a journal with a damaged header.
    WriteTestsInto(folder.Path() / "logged", 4, true, file, log);
    const std::string logged = (Chosen() / "logged.db").string();
    WriteBytes(logged, file);
    WriteBytes(logged + "-wal", log);
    WriteBytes(logged + "-journal", std::string(512, '\x55'));
    // Rows none of which can be read as a test.
    const std::string unreadable = (Chosen() / "unreadable.db").string();
    RawSqlite(unreadable).Exec(CreateTestTableStatement().ToUtf8());
    RawSqlite(unreadable)
        .Exec("insert into kolm_test_data(ID,SN,WaveStart,WaveEnd) values(1,1,380,5000),(0,2,380,780)");

    const struct {
        const char* locale;
        std::u16string question;
        std::u16string partTold;
        std::u16string journalTold;
        std::u16string refused;
    } cases[] = {
        {"en_US.UTF-8",
         u"The journal beside \"" + CString(partial).str() +
             u"\" is damaged: SQLite can roll the file back only in part, so the tests taken from it may not be as "
             u"they were written.\nTake them in all the same?",
         u"Tests taken in from \"" + CString(partial).str() +
             u"\": 20.\nThe journal beside it is damaged: SQLite rolled the file back only in part, so these tests "
             u"may not be as they were written.\nThe file and the files beside it are unchanged.",
         u"Tests taken in from \"" + CString(logged).str() +
             u"\": 4.\nThe journal beside it was not applied: it is damaged, or not this file's own.\nThe file and "
             u"the files beside it are unchanged.",
         u"No test can be taken in from \"" + CString(unreadable).str() +
             u"\": none of the 2 rows of its test table can be read as a test.\nThe working database was not "
             u"changed."},
        {"zh_CN.UTF-8",
         u"“" + CString(partial).str() +
             u"”旁边的回滚日志文件已损坏：SQLite只能部分回滚该文件，因此读入的测试数据可能与写入时不同。\n仍然读入吗？",
         u"已从“" + CString(partial).str() +
             u"”读入测试数据：20条。\n其旁边的回滚日志文件已损坏：SQLite仅部分回滚了该文件，因此这些测试数据可能与写"
             u"入时不同。\n该文件及其旁边的文件均未被改动。",
         u"已从“" + CString(logged).str() +
             u"”读入测试数据：4条。\n其旁边的回滚日志文件未被应用：该日志已损坏，或不属于该文件。\n该文件及其旁边的"
             u"文件均未被改动。",
         u"无法从“" + CString(unreadable).str() +
             u"”读入测试数据：其测试数据表中的2行均无法作为测试数据读取。\n当前数据库未被改动。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        if (app.GetMainWnd() != nullptr) {
            app.ExitInstance();
            UseProgramResources();
        }
        StartIn(c.locale);
        const std::vector<fs::path> files = DatabaseFiles(Profiles());

        // Asked first: No changes nothing.
        boxes.Answer(IDNO);
        std::vector<ScriptedMessageBox::Asked> shown = Open(partial);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString(c.question), shown[0].text);
        EXPECT_EQ(UINT(MB_YESNO | MB_ICONWARNING), shown[0].type);
        EXPECT_EQ(0, Rows());
        EXPECT_EQ(files, DatabaseFiles(Profiles()));
        // Yes takes in what SQLite rolled back, and says so.
        boxes.Answer(IDYES);
        shown = Open(partial);
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(CString(c.partTold), shown[1].text);
        EXPECT_EQ(20, Rows());

        // Asked first whether the tests on screen may go (they are archived).
        boxes.Answer(IDYES);
        shown = Open(logged);
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(CString(c.journalTold), shown[1].text);
        EXPECT_EQ(4, Rows());

        const std::vector<fs::path> before = DatabaseFiles(Profiles());
        boxes.Answer(IDYES);
        shown = Open(unreadable);
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(CString(c.refused), shown[1].text);
        EXPECT_EQ(4, Rows());
        EXPECT_EQ(before, DatabaseFiles(Profiles()));
    }
}

TEST_F(OpenDatabaseSideFilesTest, AKeptSetIsNamedAsTheStartNamedItWithWhatItOfferedThen)
{
    std::string file;
    std::string log;
    WriteTestsInto(folder.Path() / "crashed", 4, true, file, log);
    const fs::path set = Profiles() / "KOLM_tmp_unreadable_20261216100000.db";
    const struct {
        const char* locale;
        std::u16string told;
    } cases[] = {
        {"en_US.UTF-8",
         u"Tests taken in from \"profiles/KOLM_tmp_unreadable_20261216100000.db\": 4.\nA start of the program kept "
         u"this set aside and offered what it could read of it at its restore question: tests restored then may be "
         u"among these again.\nThe file and the files beside it are unchanged."},
        {"zh_CN.UTF-8",
         u"已从“profiles/KOLM_tmp_unreadable_20261216100000.db”读入测试数据：4条。\n这组文件是程序启动时另行保存的，"
         u"当时已在恢复提示中提供了其中能够读取的测试数据：当时恢复的测试数据可能再次出现在这些数据中。\n"
         u"该文件及其旁边的文件均未被改动。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        if (app.GetMainWnd() != nullptr) {
            app.ExitInstance();
            UseProgramResources();
        }
        fs::create_directories(Profiles());
        WriteBytes(set, file);
        WriteBytes(set.string() + "-wal", log);
        StartIn(c.locale);
        const std::vector<ScriptedMessageBox::Asked> shown = Open(set.string());
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString(c.told), shown[0].text);
        EXPECT_EQ(4, Rows());
    }
}

// The file's own log, sound, of a set whose recovery SQLite cannot write for
// want of room: not told as damaged, but the disk named as full, and nothing
// taken or changed; with room, every test comes in.
TEST_F(OpenDatabaseSideFilesTest, AFullDiskIsNamedAndNothingChanges)
{
    FullDiskVfs disk;
    std::string file;
    std::string log;
    WriteTestsInto(folder.Path() / "crashed", 4, true, file, log);
    const std::string chosen = (Chosen() / "set.db").string();
    WriteBytes(chosen, file);
    WriteBytes(chosen + "-wal", log);
    const struct {
        const char* locale;
        std::u16string told;
    } cases[] = {
        {"en_US.UTF-8",
         u"Can't open this database file: the disk that holds the program folder is full!\nFree some space on the "
         u"disk, then choose Open Database again.\nThe database file was not opened; the tests of this run stay in the "
         u"list and in \"profiles/KOLM_tmp.db\"."},
        {"zh_CN.UTF-8",
         u"无法打开该数据库文件：存放程序文件夹的磁盘已满！\n请释放磁盘空间后再次选择“打开数据库”。\n未打开该数据库文"
         u"件；本次测试数据仍在数据列表及“profiles/KOLM_tmp.db”中。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        if (app.GetMainWnd() != nullptr) {
            app.ExitInstance();
            UseProgramResources();
        }
        fs::remove_all(Profiles());
        StartIn(c.locale);
        const std::vector<fs::path> files = DatabaseFiles(Profiles());
        disk.SetFull(true);
        std::vector<ScriptedMessageBox::Asked> shown = Open(chosen);
        disk.SetFull(false);
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(CString(c.told), shown[0].text);
        EXPECT_EQ(0, Rows());
        EXPECT_EQ(files, DatabaseFiles(Profiles()));

        shown = Open(chosen);
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(4, Rows());
        EXPECT_TRUE(file == ReadBytes(chosen) && log == ReadBytes(chosen + "-wal"));
    }
}

// Open Database refused where the disk has no inode for what SQLite makes
// to read the chosen file, or where the file system of the program folder
// gives no file a second name (nor takes flags for a rename, nor swaps
// names), so the new file cannot take the working name beside the tests of
// this run: each cause named with what fits it, in the interface's
// language, and nothing taken in.
TEST_F(OpenDatabaseSideFilesTest, ARefusalNamesItsCauseAndWhatFitsIt)
{
    std::string file;
    std::string log;
    WriteTestsInto(folder.Path() / "source", 4, false, file, log);
    const std::string chosen = (Chosen() / "chosen.db").string();
    WriteBytes(chosen, file);
    DiskWithoutInodes disk;
    const std::u16string notOpened[2] = {
        u"\nThe database file was not opened; the tests of this run stay in the list and in \"profiles/KOLM_tmp.db\".",
        u"\n未打开该数据库文件；本次测试数据仍在数据列表及“profiles/KOLM_tmp.db”中。"};
    const struct {
        const char* locale;
        bool inodes;
        std::u16string told;
    } cases[] = {
        {"en_US.UTF-8", true,
         u"Can't open this database file: the disk that holds the program folder has no room for new files (no inode "
         u"is free, though the disk may show free space)!\nDelete files you no longer need from that disk (every file "
         u"takes an inode, whatever its size), then choose Open Database again." +
             notOpened[0]},
        {"zh_CN.UTF-8", true,
         u"无法打开该数据库文件：存放程序文件夹的磁盘已无法创建新文件（已没有可用的inode索引节点，即使磁盘显示仍有可用"
         u"空间）！\n请删除该磁盘上不再需要的文件（每个文件无论大小都占用一个inode索引节点）后再次选择“打开数据库”。" +
             notOpened[1]},
        {"en_US.UTF-8", false,
         u"Can't copy this database file: the file system that holds the program folder gives no file a second name (a "
         u"hard link), which the program needs there to rename a file without replacing another!\nKeep the program "
         u"folder on a local disk (the environment variable KOLM_HOME names it), then choose Open Database again." +
             notOpened[0]},
        {"zh_CN.UTF-8", false,
         u"无法复制该数据库文件：存放程序文件夹的文件系统不支持为文件建立第二个名称（硬链接），而程序需要借此在不覆盖其"
         u"它文件的情况下重命名文件！\n请将程序文件夹放在本地磁盘上（由环境变量KOLM_HOME指定）后再次选择“打开数据库”"
         u"。" +
             notOpened[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.inodes ? ", no inode" : ", no second names"));
        if (app.GetMainWnd() != nullptr) {
            app.ExitInstance();
            UseProgramResources();
        }
        fs::remove_all(Profiles());
        StartIn(c.locale);
        ASSERT_TRUE(Open(chosen).empty());
        ASSERT_EQ(4, Rows());
        CKOLMDoc& doc = *view->GetDocument();
        if (c.inodes)
            disk.SetInodes(false);
        else
            doc.SetFileCalls(NoRenameFlagsNorSecondNames());
        // Yes to archiving the tests of this run.
        boxes.Answer(IDYES);
        const std::vector<ScriptedMessageBox::Asked> shown = Open(chosen);
        disk.SetInodes(true);
        doc.SetFileCalls(SystemReplaceFileCalls());
        ASSERT_EQ(2u, shown.size());
        EXPECT_EQ(CString(c.told), shown[1].text);
        EXPECT_EQ(4, Rows());
    }
}

}  // namespace
