// The document's start and the operator: a start that cannot judge the
// working file says why in the interface's language and asks, changing
// nothing; Retry judges again (and succeeds once the cause is gone), Cancel
// ends the start with every file as it was, and a termination signal at the
// box ends it the same way. A start refused after it had kept files aside
// and archived tests says what it did. No at the restore question archives
// the tests, and asks again while they cannot be. Every set kept aside and
// every file of pending readings is named until a box naming it was closed
// by the operator, whatever ended the program that made it, and never again
// after that; one signal ends the program at any box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/KOLMDoc.h"
#include "control/StartBoxTexts.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"
#include "store/KeptFilesTold.h"
#include "store/SeparateTestFile.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/FailingFileCalls.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/UnwritableFilesVfs.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> SerialsIn(const std::string& database)
{
    std::vector<std::string> serials;
    for (const auto& row : RawSqlite(database).Rows("select SN from kolm_test_data order by ID"))
        serials.push_back(row[0]);
    return serials;
}

// Message boxes answered by the test as each shows (a termination signal at
// a box ends the boxes); every box is kept.
class OperatorAtTheBoxes : public IMessageBox {
public:
    using Answer = std::function<int(const CString& text, UINT type)>;
    OperatorAtTheBoxes() : m_previous(SetMessageBoxHandler(this)) { AllowMessageBoxes(); }
    ~OperatorAtTheBoxes() override
    {
        SetMessageBoxHandler(m_previous);
        AllowMessageBoxes();
    }
    OperatorAtTheBoxes(const OperatorAtTheBoxes&) = delete;
    OperatorAtTheBoxes& operator=(const OperatorAtTheBoxes&) = delete;

    int Show(const CString& text, const CString&, UINT type) override
    {
        shown.push_back({text, type});
        return answer ? answer(text, type) : DefaultButton(type);
    }
    // The boxes whose text holds `part`.
    int Count(const char16_t* part) const
    {
        return int(
            std::count_if(shown.begin(), shown.end(), [part](const auto& b) { return b.text.Find(part) != -1; }));
    }

    struct Shown {
        CString text;
        UINT type;
    };
    std::vector<Shown> shown;
    Answer answer;

private:
    IMessageBox* m_previous;
};

class DocumentStartTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(Profiles()); }
    void TearDown() override { g_english = english; }
    fs::path Profiles() const { return folder.Root() / "profiles"; }
    std::string ProfilesText() const { return Profiles().string() + "/"; }
    std::string Working() const { return (Profiles() / "KOLM_tmp.db").string(); }
    // The serials of every test of the folder's archives, and how many archives hold them.
    std::vector<std::string> Archived(int& archives) const
    {
        std::vector<std::string> serials;
        archives = 0;
        for (const fs::path& file : DatabaseFiles(Profiles()))
            if (file.extension() == ".db" && file.filename() != "KOLM_tmp.db" &&
                !file.filename().string().starts_with("KOLM_tmp_unreadable_")) {
                ++archives;
                for (const auto& row : RawSqlite(file.string()).Rows("select SN from kolm_test_data"))
                    serials.push_back(row[0]);
            }
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    AppTestFolder folder;
    OperatorAtTheBoxes boxes;
    const int english = g_english;
};

// A termination signal at the box up: it closes unanswered.
int SignalAtTheBox(UINT type)
{
    EndMessageBoxes();
    return UnansweredButton(type);
}

// Each cause of a start that cannot judge, answered Retry once it is gone
// (English) and Cancel (Chinese); a signal at the box for one of them.
TEST_F(DocumentStartTest, AStartThatCannotJudgeAsksToRetryOrToEndAndChangesNothing)
{
    bool full = false;
    bool writing = false;
    char original = 0;
    const auto lastByte = [this] { return ReadBytes(Working()).back(); };
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.createFile = [&](const std::string& path, mode_t mode) {
        const bool privateCopy = path.find("/.recovery.") != std::string::npos;
        if (privateCopy && full) {
            errno = ENOSPC;
            return -1;
        }
        // While the log is copied another program writes the file again, within a tick.
        if (privateCopy && writing && path.ends_with("-wal")) {
            EXPECT_TRUE(WriteWithinOneTick(Working(), off_t(fs::file_size(Working()) - 1), char(~lastByte())));
        }
        return SystemReplaceFileCalls().createFile(path, mode);
    };
    std::unique_ptr<OtherProgramWrites> lock;
    // Each cause; what the other program itself did undone, before the files
    // are compared; the cause gone.
    const auto nothing = [] {};
    const auto noRoom = [&] {
        ASSERT_TRUE(LeaveTestsInTheLog(ProfilesText(), 3));
        full = true;
    };
    const auto roomAgain = [&] { full = false; };
    const auto keepsChanging = [&] {
        ASSERT_TRUE(LeaveTestsInTheLog(ProfilesText(), 3));
        original = lastByte();
        writing = true;
    };
    const auto stillAgain = [&] {
        writing = false;
        if (lastByte() != original) {
            ASSERT_TRUE(WriteWithinOneTick(Working(), off_t(fs::file_size(Working()) - 1), original));
        }
    };
    const auto noteLocked = [&] {
        ASSERT_TRUE(LeaveInterruptedArchive(ProfilesText(), 3));
        lock = std::make_unique<OtherProgramWrites>(Working());
    };
    const auto unlocked = [&] { lock.reset(); };
    enum class Answer { RetryOnceGone, Cancel, Signal };
    const struct {
        const char* name;
        Answer answer;
        int english;
        const char16_t* why;
        std::function<void()> cause;
        std::function<void()> settle;
        std::function<void()> gone;
        int restored;  // tests listed once it could judge
    } cases[] = {
        {"no room, Retry", Answer::RetryOnceGone, 1, u"the disk that holds the program folder is full", noRoom, nothing,
         roomAgain, 3},
        {"no room, Cancel", Answer::Cancel, 0, u"存放程序文件夹的磁盘已满", noRoom, nothing, roomAgain, 3},
        {"files that keep changing, Retry", Answer::RetryOnceGone, 1,
         u"another program keeps changing the working database or the files beside it", keepsChanging, stillAgain,
         nothing, 3},
        {"files that keep changing, Cancel", Answer::Cancel, 0, u"其它程序正在不断修改工作数据库", keepsChanging,
         stillAgain, nothing, 3},
        {"a note under a write lock, Retry", Answer::RetryOnceGone, 1,
         u"the working database is in use by another program", noteLocked, nothing, unlocked, 0},
        {"a note under a write lock, Cancel", Answer::Cancel, 0, u"工作数据库正被其它程序使用", noteLocked, nothing,
         unlocked, 0},
        {"a note under a write lock, a signal at the box", Answer::Signal, 1,
         u"the working database is in use by another program", noteLocked, nothing, unlocked, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        fs::remove(folder.File("kolm.cfg"));
        g_english = c.english;
        c.cause();
        const std::map<std::string, std::string> before = FilesAsTheyAre(Profiles());
        boxes.shown.clear();
        AllowMessageBoxes();
        std::map<std::string, std::string> atTheBox;
        boxes.answer = [&](const CString&, UINT type) {
            if ((type & MB_TYPEMASK) != MB_RETRYCANCEL)
                return DefaultButton(type);
            // What the operator sees while the box is up; then the cause goes, or not.
            c.settle();
            atTheBox = FilesAsTheyAre(Profiles());
            switch (c.answer) {
            case Answer::RetryOnceGone:
                c.gone();
                return IDRETRY;
            case Answer::Cancel:
                return IDCANCEL;
            case Answer::Signal:
                return SignalAtTheBox(type);
            }
            return IDCANCEL;
        };
        {
            CKOLMDoc doc({}, calls);
            ASSERT_EQ(1, boxes.Count(c.why)) << "the box says why";
            const auto refusal = std::find_if(boxes.shown.begin(), boxes.shown.end(),
                                              [](const auto& b) { return (b.type & MB_TYPEMASK) == MB_RETRYCANCEL; });
            ASSERT_NE(boxes.shown.end(), refusal);
            EXPECT_NE(-1, refusal->text.Find(c.english ? u"Cancel ends the program" : u"选择“取消”将退出程序"));
            EXPECT_TRUE(before == atTheBox) << "a file changed before the box";
            if (c.answer == Answer::RetryOnceGone) {
                EXPECT_FALSE(doc.StartRefused());
                EXPECT_EQ(c.restored > 0 ? 1 : 0,
                          boxes.Count(c.english ? u"Do you want to restore" : u"是否恢复上次测试的数据"));
                EXPECT_EQ(c.restored, doc.LoadWorkingDatabase(nullptr));
            } else {
                EXPECT_EQ(c.answer == Answer::Cancel, doc.StartRefused());
                EXPECT_EQ(0, boxes.Count(c.english ? u"Do you want to restore" : u"是否恢复上次测试的数据"));
            }
        }
        if (c.answer != Answer::RetryOnceGone) {
            // Ended: not archived, not emptied, no settings written.
            EXPECT_TRUE(before == FilesAsTheyAre(Profiles())) << "a file changed";
            EXPECT_FALSE(fs::exists(folder.File("kolm.cfg")));
            c.gone();
            continue;
        }
        // Each test in one archive: none listed again, none archived twice.
        int archives = 0;
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Archived(archives));
        EXPECT_EQ(1, archives);
    }
}

// A start names the sets kept aside and the files of pending readings that
// no box has named, whatever ended the program that made them before its box
// (a kill, a signal at the box), and once a box named them never again. A
// signal at the box that names them ends the start, recording nothing.
TEST_F(DocumentStartTest, KeptFilesAreNamedUntilABoxNamedThem)
{
    g_english = 1;
    enum class SignalAt { None, DamageBox, NamedBox };
    SignalAt signalAt = SignalAt::None;
    int damagesTold = 0;
    const CKOLMDoc::TellDamage tell = [&](const WorkingDatabaseDamage&, bool) {
        ++damagesTold;
        if (signalAt == SignalAt::DamageBox)
            EndMessageBoxes();
    };
    // One start of the program: what its box of files not named before
    // names ("set" or "pending", in its order; none without that box).
    const auto start = [&](SignalAt signal) {
        signalAt = signal;
        AllowMessageBoxes();
        damagesTold = 0;
        boxes.shown.clear();
        boxes.answer = [&](const CString& text, UINT type) {
            if (signalAt == SignalAt::NamedBox && text.Find(u"you have not confirmed them yet") != -1)
                return SignalAtTheBox(type);
            return DefaultButton(type);
        };
        {
            CKOLMDoc doc(tell);
        }
        std::vector<std::string> named;
        for (const auto& box : boxes.shown) {
            if (box.text.Find(u"you have not confirmed them yet") == -1)
                continue;
            const std::string text = box.text.ToUtf8();
            for (std::size_t at = text.find("\nprofiles/"); at != std::string::npos;
                 at = text.find("\nprofiles/", at + 1)) {
                const std::string name = text.substr(at + 10, text.find('\n', at + 1) - at - 10);
                named.push_back(name.ends_with("_pending.db")              ? "pending"
                                : name.starts_with("KOLM_tmp_unreadable_") ? "set"
                                                                           : name);
            }
        }
        return named;
    };
    const auto unreadableWorkingFile = [&] { WriteBytes(Working(), std::string(8192, 'x')); };
    // The exit while another program holds the working file: the reading
    // goes into a file of its own, and its box is answered or closed by a signal.
    const auto exitWithAPendingReading = [&](bool signal) {
        AllowMessageBoxes();
        auto doc = std::make_unique<CKOLMDoc>(tell);
        auto other = std::make_unique<OtherProgramWrites>(Working());
        CSpectDataInfo reading = SerialReading(1);
        reading.TypeCode = 600;
        ASSERT_EQ(CKOLMDoc::AddResult::Pending, doc->AddReading(reading));
        boxes.shown.clear();
        boxes.answer = [&](const CString& text, UINT type) {
            if (signal && text.Find(u"could not be stored in the working database") != -1)
                return SignalAtTheBox(type);
            return DefaultButton(type);
        };
        doc.reset();
        other.reset();
        EXPECT_EQ(1, boxes.Count(u"could not be stored in the working database"));
    };
    using Named = std::vector<std::string>;
    const auto killedBeforeTheBoxes = [&] {
        // A start of the store alone keeps the set and tells nobody;
        // the exit's file of pending readings is written, its box never shown.
        unreadableWorkingFile();
        TestDatabase killed(CString::FromUtf8(ProfilesText()));
        ASSERT_TRUE(killed.OpenTempDatabase());
        ASSERT_FALSE(SeparateTestFile::Write({SerialReading(2)}, CString::FromUtf8(ProfilesText()),
                                             u"20261216100009_pending", SystemReplaceFileCalls())
                         .IsEmpty());
    };
    const struct {
        const char* name;
        std::function<void()> made;
        // Each start: where a signal comes, the damages it tells, what it names besides.
        struct Start {
            SignalAt signal;
            int damages;
            Named named;
        };
        std::vector<Start> starts;
    } cases[] = {
        {"a kill before the boxes",
         killedBeforeTheBoxes,
         {{SignalAt::None, 0, {"pending", "set"}}, {SignalAt::None, 0, {}}}},
        {"a signal at the box naming them",
         killedBeforeTheBoxes,
         {{SignalAt::NamedBox, 0, {"pending", "set"}},
          {SignalAt::None, 0, {"pending", "set"}},
          {SignalAt::None, 0, {}}}},
        {"a signal at the damage box",
         unreadableWorkingFile,
         {{SignalAt::DamageBox, 1, {}}, {SignalAt::None, 0, {"set"}}, {SignalAt::None, 0, {}}}},
        {"the damage box answered", unreadableWorkingFile, {{SignalAt::None, 1, {}}, {SignalAt::None, 0, {}}}},
        {"the pending readings' box answered", [&] { exitWithAPendingReading(false); }, {{SignalAt::None, 0, {}}}},
        {"a signal at the pending readings' box",
         [&] { exitWithAPendingReading(true); },
         {{SignalAt::None, 0, {"pending"}}, {SignalAt::None, 0, {}}}},
        // A name of a set that is a link to nothing, and a name that only
        // looks like a set's side file, keep nothing of ours: never named.
        {"a link to nothing and a name of no set's file",
         [&] {
             fs::create_symlink(Profiles() / "gone.db", Profiles() / "KOLM_tmp_unreadable_20261216100001.db");
             fs::create_symlink(Profiles() / "gone.db", Profiles() / "20261216100002_pending.db");
             WriteBytes((Profiles() / "KOLM_tmp_unreadable_20261216100003.db-wal-journal").string(), "x");
         },
         {{SignalAt::None, 0, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        fs::remove(folder.File("kept-files-told.lst"));
        c.made();
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            SCOPED_TRACE("start " + std::to_string(i + 1));
            EXPECT_EQ(c.starts[i].named, start(c.starts[i].signal));
            EXPECT_EQ(c.starts[i].damages, damagesTold);
        }
    }
}

// No at the restore question archives the tests as the exit does, and the
// document tells where. While another program holds the file they cannot
// be: a box says so in the interface's language, the tests stay, and the
// question comes again. A signal at that box ends the start with the tests
// where they are.
TEST_F(DocumentStartTest, NoAtTheRestoreQuestionArchivesTheTests)
{
    const struct {
        const char* name;
        int english;
        bool signal;  // at the box saying that the tests could not be archived
        const char16_t* question;
        const char16_t* notArchived;
    } cases[] = {
        {"English", 1, false, u"Do you want to restore the last test data?",
         u"The working database is in use by another program.\nThe tests not restored could not be archived.\nThey "
         u"stay in \"profiles/KOLM_tmp.db\", and the question comes again: Yes lists them, No tries again to archive "
         u"them.\nClose that program (a database viewer, say) before you answer No."},
        {"Chinese", 0, false, u"是否恢复上次测试的数据？",
         u"工作数据库正被其它程序使用：未恢复的测试数据未能归档。\n数据保留在“profiles/"
         u"KOLM_tmp.db”中，并将再次询问：选择"
         u"“是”列出这些数据，选择“否”再次尝试归档。\n请先关闭该程序（例如数据库查看器），再选择“否”。"},
        {"a signal at the box", 1, true, u"Do you want to restore the last test data?", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        g_english = c.english;
        ASSERT_TRUE(WorkingFileWithTests(ProfilesText(), 3));
        auto other = std::make_unique<OtherProgramWrites>(Working());
        boxes.shown.clear();
        boxes.answer = [&](const CString&, UINT type) {
            if ((type & MB_TYPEMASK) == MB_YESNO)
                return IDNO;
            if (c.signal)
                return SignalAtTheBox(type);
            other.reset();
            return IDOK;
        };
        std::vector<CString> shown;
        WorkingFileAside archived;
        {
            CKOLMDoc doc;
            for (const auto& box : boxes.shown)
                shown.push_back(box.text);
            archived = doc.StartArchive();
            if (!c.signal) {
                EXPECT_EQ(0, doc.LoadWorkingDatabase(nullptr));
            }
        }
        other.reset();
        int archives = 0;
        const std::vector<std::string> serials = Archived(archives);
        if (c.signal) {
            ASSERT_EQ(2u, shown.size());
            EXPECT_EQ(CString(c.question), shown[0]);
            EXPECT_FALSE(archived.done);
            EXPECT_EQ(0, archives);
            EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), SerialsIn(Working()));
            AllowMessageBoxes();
            continue;
        }
        EXPECT_EQ((std::vector<CString>{c.question, c.notArchived, c.question}), shown);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), serials);
        EXPECT_EQ(1, archives);
        EXPECT_EQ(3, archived.tests);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), SerialsIn(archived.archive.ToUtf8()));
    }
}

// Whatever keeps the tests not restored from their archive, the box says it
// with what to do (unless there is nothing but to answer No again), as the
// store met it: a profiles folder that takes no new name (the rename
// refused), SQLite refused the archive's copy beside another program that
// has the file (the folder's cause told, not the other program), no room for
// a new name, a disk that fails (told in words, the log telling more). Once
// the cause is gone, No archives them.
TEST_F(DocumentStartTest, TheTestsNotArchivedAtTheQuestionAreToldWhy)
{
    int failure = 0;  // the error of every rename to a new name
    const ReplaceFileCalls calls = FailingFileCalls(
        [&failure](FileCall call, const std::string&) { return call == FileCall::RenameNoReplace ? failure : 0; });
    UnwritableFilesVfs copies(".kolm-tmp");
    std::unique_ptr<OtherProgramWrites> other;
    const struct {
        const char* name;
        int error;
        bool copyRefused;
        const char16_t* why;
        const char16_t* remedy;  // none: nothing to do but No
    } cases[] = {
        {"the folder takes no new name", EACCES, false,
         u"The program may not write to the \"profiles\" folder or to a file in it.\n",
         u"\nMake the folder and its files writable for the program (check their permissions, and whether the disk is "
         u"read-only) before you answer No."},
        {"SQLite may not open the copy", 0, true,
         u"The program may not write to the \"profiles\" folder or to a file in it.\n",
         u"\nMake the folder and its files writable for the program"},
        {"no room for a new name", ENOSPC, false, u"The disk that holds the program folder is full.\n",
         u"\nFree some space on the disk before you answer No."},
        {"a disk that fails", EIO, false,
         u"The disk reported an input/output error (the log file \"log.log\" tells more).\n", nullptr},
    };
    g_english = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        ASSERT_TRUE(WorkingFileWithTests(ProfilesText(), 3));
        failure = c.error;
        copies.SetRefusing(c.copyRefused);
        if (c.copyRefused)
            other = std::make_unique<OtherProgramWrites>(Working());
        boxes.shown.clear();
        boxes.answer = [&](const CString&, UINT type) {
            if ((type & MB_TYPEMASK) == MB_YESNO)
                return IDNO;
            // The operator sees to the cause.
            failure = 0;
            copies.SetRefusing(false);
            other.reset();
            return IDOK;
        };
        WorkingFileAside archived;
        {
            CKOLMDoc doc({}, calls);
            archived = doc.StartArchive();
        }
        ASSERT_EQ(3u, boxes.shown.size());
        const CString told = boxes.shown[1].text;
        EXPECT_EQ(0, told.Find(c.why)) << told.ToUtf8();
        EXPECT_NE(-1, told.Find(u"The tests not restored could not be archived.")) << told.ToUtf8();
        if (c.remedy) {
            EXPECT_NE(-1, told.Find(c.remedy)) << told.ToUtf8();
        } else {
            EXPECT_EQ(-1, told.Find(u"before you answer No")) << told.ToUtf8();
        }
        if (c.copyRefused) {
            EXPECT_TRUE(folder.LogContains("unable to open database")) << folder.Log();
        }
        ASSERT_TRUE(archived.done);
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), SerialsIn(archived.archive.ToUtf8()));
    }
}

// A start refused after it had kept the working database's files aside,
// put what SQLite proves of them in their place and archived the tests the
// operator did not restore (then no room for a new working file) says what
// it did and where, never that nothing was changed; the retry goes on from
// there and loses nothing. A try refused before that (the recovered file's
// rename refused) is told as it left the set, and the later refusal as the
// later try left it.
TEST_F(DocumentStartTest, ALateRefusalSaysWhatTheStartHadDone)
{
    const struct {
        int english;
        const char16_t* text;  // the set's and the archive's names in their order
    } languages[] = {
        {1, u"The working database \"profiles/KOLM_tmp.db\" cannot be opened now: the disk that holds the program "
            u"folder is full.\nBefore that, the start kept the working database's files "
            u"aside as \"%s\" and put what SQLite proves of them in its place; it archived the tests not restored as "
            u"\"%s\". Nothing is lost: Retry gives everything back.\nFree some space on the disk, then choose "
            u"Retry.\nCancel ends the program and leaves every file as it is."},
        {0,
         u"现在无法打开工作数据库“profiles/"
         u"KOLM_tmp.db”：存放程序文件夹的磁盘已满。\n在此之前，"
         u"程序已将工作数据库的文件另行保存为“%s”，并以SQLite能证实的内容取代了工作数据库；已将未恢复的测试数据归档为“%"
         u"s”。"
         u"没有丢失任何数据：选择“重试”即可全部取回。\n请释放磁盘空间，然后选择“重试”。\n选择“取消”将退出程序，所有文件"
         u"保持原样。"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english);
        fs::remove_all(Profiles());
        fs::create_directories(Profiles());
        g_english = language.english;
        // A log of its own damaged in its middle: kept aside, its proven tests offered.
        ASSERT_TRUE(LeaveTestsInTheLog(ProfilesText(), 5));
        std::string log = ReadBytes(Working() + "-wal");
        const std::size_t frame = 24 + 4096;
        const std::size_t frames = (log.size() - 32) / frame;
        ASSERT_GE(frames, 6u);
        log[32 + (frames / 2) * frame + 24 + 2000] ^= 0x5A;
        WriteBytes(Working() + "-wal", log);

        bool full = false;
        bool renameRefused = true;
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        calls.createFile = [&](const std::string& path, mode_t mode) {
            if (full && path.ends_with(".kolm-tmp")) {
                errno = ENOSPC;
                return -1;
            }
            return SystemReplaceFileCalls().createFile(path, mode);
        };
        calls.rename = [&](const std::string& from, const std::string& to) {
            if (renameRefused && to == Working()) {
                errno = EIO;
                return false;
            }
            return SystemReplaceFileCalls().rename(from, to);
        };
        std::vector<CString> refusals;
        boxes.shown.clear();
        boxes.answer = [&](const CString& text, UINT type) {
            switch (type & MB_TYPEMASK) {
            case MB_YESNO:
                // The disk is full once the tests are archived.
                full = true;
                return IDNO;
            case MB_RETRYCANCEL:
                refusals.push_back(text);
                full = false;
                renameRefused = false;
                return IDRETRY;
            default:
                return DefaultButton(type);
            }
        };
        CKOLMDoc doc({}, calls);
        EXPECT_FALSE(doc.StartRefused());
        const WorkingFileAside& archived = doc.StartArchive();
        ASSERT_TRUE(archived.done);
        std::string set;
        for (const fs::path& file : DatabaseFiles(Profiles()))
            if (file.filename().string().starts_with("KOLM_tmp_unreadable_") && file.extension() == ".db")
                set = "profiles/" + file.filename().string();
        ASSERT_FALSE(set.empty());
        ASSERT_EQ(2u, refusals.size());
        EXPECT_EQ(-1, refusals[0].Find(language.english ? u"in its place" : u"取代了工作数据库"))
            << refusals[0].ToUtf8();
        EXPECT_EQ(FormatText(language.text, CString::FromUtf8(set), InProfilesFolder(archived.archive)), refusals[1]);
        // Nothing lost: the set as it was kept, the proven tests in the archive, a new working file.
        EXPECT_TRUE(log == ReadBytes(folder.Root() / (set + "-wal")));
        EXPECT_FALSE(SerialsIn(archived.archive.ToUtf8()).empty());
        EXPECT_EQ(0, doc.LoadWorkingDatabase(nullptr));
    }
}

// The box of kept files names each as the other boxes name files, and says
// they were not confirmed, not that they were never named: a box that named
// them may have been closed by a signal.
TEST(KeptFilesNotNamedText, NamesEachFileAndSaysItWasNotConfirmed)
{
    const int english = g_english;
    const std::vector<CString> files{CString(u"/home/op/profiles/KOLM_tmp_unreadable_20261216100000.db"),
                                     CString(u"/home/op/profiles/20261216100009_pending.db")};
    const struct {
        int english;
        const char16_t* notConfirmed;
        const char16_t* notNamed;  // what the box said before
    } cases[] = {{1, u"you have not confirmed them yet", u"named before"}, {0, u"尚未经您确认", u"告知过"}};
    for (const auto& c : cases) {
        g_english = c.english;
        const CString text = KeptFilesNotNamedText(files);
        SCOPED_TRACE(text.ToUtf8());
        EXPECT_NE(-1, text.Find(c.notConfirmed));
        EXPECT_EQ(-1, text.Find(c.notNamed));
        EXPECT_NE(-1,
                  text.Find(u"\nprofiles/KOLM_tmp_unreadable_20261216100000.db\nprofiles/20261216100009_pending.db\n"));
    }
    g_english = english;
}

}  // namespace
