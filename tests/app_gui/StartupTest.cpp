#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "AppTestSupport.h"
#include "ProgramProcess.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "app/LanguageChoice.h"
#include "control/KOLMDoc.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/InstrumentType.h"
#include "resources/ResourceIds.h"
#include "store/TestDatabase.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/LeftWorkingFiles.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/PollUntil.h"
#include "tests/support/RawSqlite.h"

namespace {

TEST(LanguageChoiceTest, SwitchOnlyAsAWholeArgumentAndNonChineseSystemsRunInEnglish)
{
    struct Case {
        std::vector<CString> args;
        const char* locale;
        bool english;
    };
    const Case cases[] = {
        {{u"/E"}, "zh_CN.UTF-8", true},
        {{u"/e"}, "zh_CN.UTF-8", true},
        {{u"/home/e/tests/a.venk"}, "zh_CN.UTF-8", false},
        {{u"/E/a.venk"}, "zh_CN.UTF-8", false},
        {{u"/data/a.venk", u"/E"}, "zh_CN.UTF-8", true},
        {{}, "zh_CN.UTF-8", false},
        {{}, "zh_TW.Big5", false},
        {{}, "en_US.UTF-8", true},
        {{}, "de_DE.UTF-8", true},
        {{}, "C", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEnglishInterface(c.args, c.locale), c.english) << c.locale << " " << c.args.size();
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override
    {
        app.ExitInstance();
        g_english = 0;
        UseProgramResources();
    }
    // The program folder outlives the exit in TearDown, so what the exit
    // writes goes to it and never beside the test program.
    const ProgramFolder& UseFolder(std::initializer_list<const char*> files) { return programFolder.emplace(files); }
    std::optional<ProgramFolder> programFolder;
    ScriptedMessageBox boxes;
    CKOLMApp app;
};

TEST_F(StartupTest, EnglishSwitchLoadsTheResourceLibrary)
{
    UseFolder(kShippedFiles);
    ASSERT_TRUE(app.InitInstance({u"/E"}, "zh_CN.UTF-8"));
    EXPECT_EQ(g_english.load(), 1);
    EXPECT_TRUE(app.m_hResDll);
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "KOLM630X Spectral Illuminance Analyzer V1.60");
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), "&File");
    auto* label = FindControlAs<QLabel>(frame->GetDialogBar(), IDC_INTEGRATION_LABEL);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Integral Time");
    ASSERT_EQ(app.m_paramNames.size(), 74u);
    EXPECT_EQ(app.m_paramNames[2], CString(u"Test Time"));
    EXPECT_EQ(app.m_paramNames[11], CString(u"Radiant Flux(W)"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(StartupTest, ChineseSystemWithoutTheSwitchRunsInChinese)
{
    UseFolder(kShippedFiles);
    ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
    EXPECT_EQ(g_english.load(), 0);
    EXPECT_FALSE(app.m_hResDll);
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized() || frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("KOLM630X光谱照度分析系统软件V1.60"));
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), QString::fromUtf8("文件(&F)"));
    ASSERT_EQ(app.m_paramNames.size(), 74u);
    EXPECT_EQ(app.m_paramNames[2], CString(u"测试时间"));
    EXPECT_EQ(app.m_paramNames[73], CString(u"Eir红外辐照度(mW/cm2)"));
}

// Qt's own texts follow the interface: Chinese with the Chinese interface
// (file dialogs, standard buttons), English again after an English start.
TEST_F(StartupTest, QtOwnTextsFollowTheInterfaceLanguage)
{
    UseFolder(kShippedFiles);
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
    ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
    EXPECT_EQ(cancel(), QString::fromUtf8("取消"));
    EXPECT_NE(lookIn(), QStringLiteral("Look in:"));
    app.ExitInstance();
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

// The shipped files are also found beside the program, and they lie beside
// this test program: a start-up that must miss them runs in a copy of the test
// program in a folder of its own.
TEST_F(StartupTest, MissingFilesEndStartUpWithTheirMessages)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    if (std::filesystem::exists(self.parent_path() / "XYZ1NM.STD")) {
        const ProgramFolder& alone = UseFolder({});
        const std::filesystem::path copy = alone.Path() / self.filename();
        std::filesystem::copy_file(self, copy);
        const std::string command =
            copy.string() + " --gtest_filter=StartupTest.MissingFilesEndStartUpWithTheirMessages 2>&1";
        const CommandRun run = RunCommand(command);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
        return;
    }
    struct Case {
        std::initializer_list<const char*> files;
        std::vector<CString> args;
        const char16_t* message;
        const char16_t* searched;
        UINT icon;
    };
    const Case cases[] = {
        {{"XYZ1NM.STD", "V2.STD"},
         {u"/E"},
         u"Can not load the resource file \"libVENKEng.so\"!",
         u"Folders searched: ",
         0},
        {{"V2.STD", "libVENKEng.so"}, {}, u"The file \"xyz1nm.std\" is not found!", u"查找的文件夹：", MB_ICONERROR},
        {{"XYZ1NM.STD", "libVENKEng.so"}, {}, u"The file \"V2.std\" is not found!", u"查找的文件夹：", MB_ICONERROR},
    };
    for (const Case& c : cases) {
        ScriptedMessageBox local;
        const ProgramFolder& folder = UseFolder(c.files);
        EXPECT_EQ(app.Run(c.args, "zh_CN.UTF-8"), 1) << CString(c.message).ToUtf8();
        EXPECT_EQ(app.GetMainWnd(), nullptr) << "no window before the failure";
        ASSERT_EQ(local.Count(), 1);
        const CString searched =
            CString(c.searched) + CString::FromUtf8(folder.Path().string() + "/, " + self.parent_path().string() + "/");
        EXPECT_EQ(local.AskedBoxes()[0].text, CString(c.message) + u"\n" + searched);
        EXPECT_EQ(local.AskedBoxes()[0].type & MB_ICONMASK, c.icon);
        // The program's own caption, as every box without one of its own.
        EXPECT_EQ(local.AskedBoxes()[0].caption, CString(u"KOLM-630X"));
        UseProgramResources();
        g_english = 0;
    }
}

// A program folder holding only data files takes the shipped files from
// beside the program.
TEST_F(StartupTest, AProgramFolderOfDataFilesOnlyStarts)
{
    UseFolder({});
    ASSERT_TRUE(app.InitInstance({u"/E"}, "zh_CN.UTF-8"));
    EXPECT_TRUE(app.m_hResDll);
    EXPECT_NE(app.GetMainWnd(), nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

// A second copy on the same program folder says so in the interface's
// language, the box's button included, and ends before it touches the
// folder's files (working database, recent list).
TEST_F(StartupTest, ASecondCopyOnTheSameFolderEndsAtOnce)
{
    const ProgramFolder& folder = UseFolder(kShippedFiles);
    ProgramFolderLock running;
    const CString home = CString::FromUtf8(folder.Path().string() + "/");
    ASSERT_TRUE(running.Acquire(home, 0));
    QtMessageBox shown;
    IMessageBox* scripted = SetMessageBoxHandler(&shown);
    struct Case {
        std::vector<CString> args;
        CString text;
        QString button;
    };
    const Case cases[] = {
        {{}, CString(u"程序已在此文件夹上运行：") + home, QStringLiteral("确定")},
        {{u"/E"}, CString(u"The program is already running on this folder: ") + home, QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        QString text;
        QStringList buttons;
        const ModalAnswers answers([&](QWidget* modal, int) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return UnexpectedModalWindow(modal);
            text = box->text();
            buttons.clear();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text().remove(QLatin1Char('&'));
            box->buttons().front()->click();
        });
        EXPECT_EQ(app.Run(c.args, "zh_CN.UTF-8"), 1);
        EXPECT_EQ(app.GetMainWnd(), nullptr);
        EXPECT_EQ(text, ToQString(c.text));
        EXPECT_EQ(buttons, QStringList{c.button});
    }
    SetMessageBoxHandler(scripted);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "profiles"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "recent.lst"));

    // Once the first copy has ended, the folder is free again.
    running.Release();
    ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
    EXPECT_FALSE(running.Acquire(home, 0)) << "the running program holds its folder";
}

// A lock file the program may not write (its mode 0444, another user's after
// a run under sudo) still keeps a second copy off: the copy opens it to read,
// finds the folder taken and says so. One it may not even open (another
// user's, mode 0600) leaves no lock to take: the copy says why and what to do
// and ends. Neither runs unguarded, nor touches the folder's files. Tests run
// as root, whom no mode refuses: the open refuses as the system would refuse
// another user.
TEST_F(StartupTest, ALockFileThatMayNotBeWrittenStillKeepsASecondCopyOff)
{
    const ProgramFolder& folder = UseFolder(kShippedFiles);
    const CString home = CString::FromUtf8(folder.Path().string() + "/");
    ProgramFolderLock running;
    ASSERT_TRUE(running.Acquire(home, 0));
    std::filesystem::permissions(folder.Path() / "kolm.lock", std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::group_read |
                                                                  std::filesystem::perms::others_read);
    struct Case {
        bool readable;
        std::vector<CString> args;
        CString text;
    };
    const Case cases[] = {
        {true, {u"/E"}, CString(u"The program is already running on this folder: ") + home},
        {false,
         {u"/E"},
         CString(u"The program cannot keep a second copy of itself off this folder: ") + home +
             u"\nIt may neither make nor open the file \"kolm.lock\" there.\nMake the folder and that file readable "
             u"and writable for your user (check their permissions and owner: a run with sudo may have left them to "
             u"another user), then start the program again."},
        {false,
         {},
         CString(u"程序无法阻止另一个程序副本同时使用此文件夹：") + home +
             u"\n程序无权在其中创建或打开文件“kolm.lock”。\n请使您的用户可以读写该文件夹及该文件（检查其权限和所有者"
             u"：以sudo运行后可能归属其他用户），然后重新启动程序。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.ToUtf8());
        app.SetFolderLockOpen([&c](const char* path, int flags, mode_t mode) {
            if ((flags & O_ACCMODE) != O_RDONLY || !c.readable) {
                errno = EACCES;
                return -1;
            }
            return ::open(path, flags, mode);
        });
        ScriptedMessageBox local;
        EXPECT_EQ(app.Run(c.args, "zh_CN.UTF-8"), 1);
        EXPECT_EQ(app.GetMainWnd(), nullptr);
        ASSERT_EQ(local.Count(), 1);
        EXPECT_EQ(local.AskedBoxes()[0].text, c.text);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "profiles"));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "recent.lst"));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "temporaries.lst"));
    }
    // The copy that may only read the lock file holds the folder once the
    // first has ended, and keeps the next off in turn.
    running.Release();
    app.SetFolderLockOpen([](const char* path, int flags, mode_t mode) {
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    });
    ASSERT_TRUE(app.InitInstance({}, "zh_CN.UTF-8"));
    EXPECT_FALSE(running.Acquire(home, 0)) << "a lock taken on a file opened to read holds the folder";
}

// The system's open of the lock file, run with a ceiling only a hang
// reaches: an open that waits for a writer of a named pipe is freed once it
// passes (the pipe opened to write), and the test fails. Where the program
// may only read, opening to write or to make is refused as the system
// refuses another user.
ProgramFolderLock::OpenFile OpenWithCeiling(bool mayOnlyRead, int makeRefused = 0)
{
    return [mayOnlyRead, makeRefused](const char* path, int flags, mode_t mode) {
        if ((mayOnlyRead && (flags & O_ACCMODE) != O_RDONLY) || (makeRefused != 0 && (flags & O_CREAT) != 0)) {
            errno = makeRefused != 0 && (flags & O_CREAT) != 0 ? makeRefused : EACCES;
            return -1;
        }
        const std::string file = path;
        std::future<std::pair<int, int>> opened = std::async(std::launch::async, [file, flags, mode] {
            const int fd = ::open(file.c_str(), flags, mode);
            return std::pair(fd, errno);
        });
        if (opened.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the start waits in the open of " << file;
            const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            opened.wait();
            ::close(writer);
        }
        const auto [fd, error] = opened.get();
        errno = error;
        return fd;
    };
}

// Whatever keeps the program from locking its folder, the start returns at
// once (a named pipe it may only read never holds it in its open) with a box
// that names the cause and what fits it, in the interface's language, and
// touches none of the folder's files.
TEST_F(StartupTest, EachCauseThatLeavesTheFolderUnlockedIsToldWithItsRemedy)
{
    const ProgramFolder& folder = UseFolder(kShippedFiles);
    const CString home = CString::FromUtf8(folder.Path().string() + "/");
    const std::filesystem::path lockFile = folder.Path() / "kolm.lock";
    DiskWithoutInodes disk;
    const CString noLocks = CString::FromUtf8(std::strerror(ENOLCK));
    const struct {
        const char* name;
        std::function<void()> lay;
        ProgramFolderLock::OpenFile open;
        int lockRefused;
        std::u16string english;
        std::u16string chinese;
    } cases[] = {
        {"a link that leads round in a loop", [&] { std::filesystem::create_symlink("kolm.lock", lockFile); },
         OpenWithCeiling(false), 0,
         u"The file \"kolm.lock\" there is a symbolic link that leads round in a loop.\nRemove that link or point it "
         u"at a file (where there is none, the program makes \"kolm.lock\" itself), then start the program again.",
         u"其中的文件“kolm.lock”是一个循环指向自身的符号链接。\n请删除该链接或使其指向一个文件（没有该文件时，程序会"
         u"自行创建“kolm.lock”），然后重新启动程序。"},
        {"a link to no file", [&] { std::filesystem::create_symlink("gone/kolm.lock", lockFile); },
         OpenWithCeiling(false), 0,
         u"The file \"kolm.lock\" there is a symbolic link to a file that does not exist, and the program makes no "
         u"file through a link.\nRemove that link, or make the file it points to, then start the program again.",
         u"其中的文件“kolm.lock”是指向一个不存在的文件的符号链接，而程序不会通过链接创建文件。\n请删除该链接，或创"
         u"建它所指向的文件，然后重新启动程序。"},
        {"a named pipe the program may only read", [&] { ASSERT_EQ(0, ::mkfifo(lockFile.c_str(), 0444)); },
         OpenWithCeiling(true), 0,
         u"\"kolm.lock\" there is no plain file but a named pipe (FIFO), a device, a socket or a folder.\nRemove it or "
         u"give it another name (the program then makes \"kolm.lock\" itself), then start the program again.",
         u"其中的“kolm.lock”不是普通文件，而是命名管道（FIFO）、设备、套接字或文件夹。\n请删除它或将其改名（程序随后"
         u"会自行创建“kolm.lock”），然后重新启动程序。"},
        {"a folder the program may not write to", [] {}, OpenWithCeiling(true), 0,
         u"It may neither make nor open the file \"kolm.lock\" there.\nMake the folder and that file readable and "
         u"writable for your user (check their permissions and owner: a run with sudo may have left them to another "
         u"user), then start the program again.",
         u"程序无权在其中创建或打开文件“kolm.lock”。\n请使您的用户可以读写该文件夹及该文件（检查其权限和所有者：以"
         u"sudo运行后可能归属其他用户），然后重新启动程序。"},
        {"a file system without locks", [] {}, OpenWithCeiling(false), ENOLCK,
         u"The file \"kolm.lock\" there cannot be locked: the file system that holds the folder gives no locks (error "
         u"37: " +
             noLocks.str() +
             u").\nUse a program folder on a local disk (the environment variable KOLM_HOME names it), then start the "
             u"program again.",
         u"无法锁定其中的文件“kolm.lock”：该文件夹所在的文件系统不提供文件锁（错误37：" + noLocks.str() +
             u"）。\n请使用本地磁盘上的程序文件夹（由环境变量KOLM_HOME指定），然后重新启动程序。"},
        {"a read-only disk", [] {}, OpenWithCeiling(false, EROFS), 0,
         u"It cannot make the file \"kolm.lock\" there: the disk that holds the folder is read-only.\nMount that disk "
         u"for writing, or use a program folder on a writable disk (the environment variable KOLM_HOME names it), then "
         u"start the program again.",
         u"程序无法在其中创建文件“kolm.lock”：该文件夹所在的磁盘为只读。\n请以可写方式挂载该磁盘，或使用可写磁盘上的"
         u"程序文件夹（由环境变量KOLM_HOME指定），然后重新启动程序。"},
        {"a disk without inodes", [&] { disk.SetInodes(false); }, OpenWithCeiling(false, ENOSPC), 0,
         u"It cannot make the file \"kolm.lock\" there: the disk that holds the folder has no room for new files (no "
         u"inode is free, though the disk may show free space).\nDelete files you no longer need from that disk (every "
         u"file takes an inode, whatever its size), then start the program again.",
         u"程序无法在其中创建文件“kolm.lock”：该文件夹所在的磁盘已无法创建新文件（已没有可用的inode索引节点，即使磁盘"
         u"显示仍有可用空间）。\n请删除该磁盘上不再需要的文件（每个文件无论大小都占用一个inode索引节点），然后重新启动"
         u"程序。"},
    };
    for (const auto& c : cases) {
        for (const bool english : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", Chinese"));
            std::filesystem::remove_all(lockFile);
            c.lay();
            app.SetFolderLockOpen(c.open);
            app.SetFolderLockCall([&c](int fd, int operation) {
                if (c.lockRefused == 0)
                    return ::flock(fd, operation);
                errno = c.lockRefused;
                return -1;
            });
            ScriptedMessageBox local;
            // The start alone: a program that started would wait for its window to close.
            const BOOL started =
                app.InitInstance(english ? std::vector<CString>{u"/E"} : std::vector<CString>{}, "zh_CN.UTF-8");
            disk.SetInodes(true);
            app.ExitInstance();
            EXPECT_FALSE(started);
            ASSERT_EQ(local.Count(), 1);
            const CString head = english ? CString(u"The program cannot keep a second copy of itself off this folder: ")
                                         : CString(u"程序无法阻止另一个程序副本同时使用此文件夹：");
            EXPECT_EQ(head + home + u"\n" + CString(english ? c.english : c.chinese), local.AskedBoxes()[0].text);
            for (const char* name : {"profiles", "recent.lst", "temporaries.lst", "log.log"})
                EXPECT_FALSE(std::filesystem::exists(folder.Path() / name)) << name;
            EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone"));
        }
    }
}

// What a file or folder is on the disk: which one it is, its size, its last
// change and, for a file, its bytes.
std::string FileState(const std::filesystem::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return "gone";
    std::ostringstream state;
    state << "inode " << st.st_ino << " size " << st.st_size << " mtime " << st.st_mtim.tv_sec << "."
          << st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        state << " bytes " << std::string(std::istreambuf_iterator<char>(in), {});
    }
    return state.str();
}

// Every file and folder under `folder`, the folder itself included.
std::map<std::string, std::string> FolderState(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files{{".", FileState(folder)}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[std::filesystem::relative(entry.path(), folder).string()] = FileState(entry.path());
    return files;
}

// The second copy is the program itself, main and all, run as a process of its
// own while another process holds the folder as the first copy does: its
// lock, and the working database open in the write-ahead log with tests in
// the log. The second copy opens the lock file alone, says that the folder is
// taken and ends; every file and folder is as it was, to the byte.
TEST(SecondCopyTest, ASecondCopyStartedWhileTheFirstRunsChangesNoFileOfTheFolder)
{
    ProgramFolder folder(kShippedFiles);
    const CString home = CString::FromUtf8(folder.Path().string() + "/");
    const std::filesystem::path profiles = folder.Path() / "profiles";
    std::filesystem::create_directories(profiles);
    for (const char* name : {"kolm.cfg", "log.log", "recent.lst", "VENK.layout", "profiles/20240102030405.db"})
        std::ofstream(folder.Path() / name, std::ios::binary) << name << "\r\n";

    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::close(ready[0]);
        ProgramFolderLock lock;
        char ok = lock.Acquire(home, 0) ? 1 : 0;
        try {
            RawSqlite db((profiles / "KOLM_tmp.db").string());
            db.Exec("pragma journal_mode=wal; create table kolm_test_data(ID integer primary key autoincrement, Lx "
                    "real); insert into kolm_test_data(Lx) values (1), (2), (3)");
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        } catch (...) {
            ::_exit(3);
        }
    }
    ::close(ready[1]);
    char ok = 0;
    const bool started = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    // The first copy is ended below on every way out: a process left behind
    // would hold the test's output open.
    if (started && ok == 1) {
        EXPECT_TRUE(std::filesystem::exists(profiles / "KOLM_tmp.db-wal"));
        EXPECT_TRUE(std::filesystem::exists(profiles / "KOLM_tmp.db-shm"));
        const std::map<std::string, std::string> before = FolderState(folder.Path());
        FileOpenWatch programFolder(folder.Path());
        FileOpenWatch profilesFolder(profiles);

        // A second copy that does not end is ended at a ceiling only a hang reaches (exit code 124).
        const std::string command = "LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen timeout 120 " KOLM_PROGRAM_DIR
                                    "/kolm_program_answering_boxes 2>&1";
        const CommandRun second = RunCommand(command);
        EXPECT_EQ(1, second.exitCode) << second.output;
        EXPECT_NE(second.output.find("The program is already running on this folder: " + folder.Path().string() + "/"),
                  std::string::npos)
            << second.output;

        // It opened the lock file alone, to learn that the folder is taken.
        EXPECT_EQ(std::set<std::string>{"kolm.lock"}, programFolder.Opened());
        EXPECT_EQ(std::set<std::string>{}, profilesFolder.Opened());
        const std::map<std::string, std::string> after = FolderState(folder.Path());
        EXPECT_EQ(before.size(), after.size());
        for (const auto& [name, state] : before) {
            const auto now = after.find(name);
            EXPECT_TRUE(now != after.end() && now->second == state) << name << " changed or went";
        }
        for (const auto& [name, state] : after)
            EXPECT_TRUE(before.count(name) == 1) << name << " is new";
    }
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ASSERT_TRUE(started && ok == 1) << "the first copy did not start";
}

// A termination request leaves through the Exit command and the normal exit:
// the event loop ends, the recent list is written, the folder is released.
TEST_F(StartupTest, TerminationSignalsTakeTheNormalExit)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const ProgramFolder& folder = UseFolder(kShippedFiles);
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        // Should the signal go astray, the loop still ends and the checks fail.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program still runs 60 s after the signal";
            QCoreApplication::exit(7);
        });
        guard.start(60000);
        EXPECT_EQ(app.Run({}, "zh_CN.UTF-8"), 0);
        EXPECT_EQ(app.GetMainWnd(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / "recent.lst"));
        ProgramFolderLock after;
        EXPECT_TRUE(after.Acquire(CString::FromUtf8(folder.Path().string() + "/"), 0));
    }
}

// The files of a folder are as they were, to the byte (the folder itself may
// have changed: files the program made and removed again).
void ExpectSameFiles(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    for (const auto& [name, state] : before) {
        if (name == ".")
            continue;
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == state) << name << " changed or went";
    }
    for (const auto& [name, state] : after)
        EXPECT_EQ(1u, before.count(name)) << name << " is new";
}

// Three tests stored in the working database of the folder by a program that
// is then killed: with `exits` it first closes the file (the log merged into
// it), else the tests stay in the log beside it, as after a crash.
void LeaveWorkingDatabaseWithTests(const std::filesystem::path& profiles, bool exits)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(120);
        {
            TestDatabase db(CString::FromUtf8(profiles.string() + "/"));
            if (!db.OpenTempDatabase())
                ::_exit(1);
            for (float lx : {100.0f, 200.0f, 300.0f}) {
                CSpectDataInfo record;
                record.HasData = 1;
                record.Lx = lx;
                if (db.InsertTestRecord(record) != TestDatabase::kInsertStored)
                    ::_exit(1);
            }
            if (!exits)
                ::kill(::getpid(), SIGKILL);
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the tests were not stored";
    ASSERT_EQ(exits, !std::filesystem::exists(profiles / "KOLM_tmp.db-wal"));
}

// A shutdown at the first question is not lost: SIGTERM, SIGINT or SIGHUP
// while the restore question is up ends the program with the normal exit's
// code, nothing restored, emptied, archived or written, and the next start
// asks again. A working file without a log stays as it was to the byte; one
// whose tests are in its log keeps them (SQLite merges the log into the file
// once the start has read it).
TEST(StartSignalTest, ASignalAtTheRestoreQuestionEndsTheProgramAndTheNextStartAsksAgain)
{
    for (const bool crashed : {false, true}) {
        SCOPED_TRACE(crashed ? "tests in the log" : "no log");
        ProgramFolder folder(kShippedFiles);
        const std::filesystem::path profiles = folder.Path() / "profiles";
        std::filesystem::create_directories(profiles);
        LeaveWorkingDatabaseWithTests(profiles, !crashed);
        const std::map<std::string, std::string> before = FolderState(profiles);

        const struct {
            int signal;
            const char* locale;
            const char* question;
        } starts[] = {
            {SIGTERM, "en_US.UTF-8", "Do you want to restore the last test data?"},
            {SIGINT, "zh_CN.UTF-8", "是否恢复上次测试的数据？"},
            {SIGHUP, "en_US.UTF-8", "Do you want to restore the last test data?"},
        };
        for (const auto& start : starts) {
            SCOPED_TRACE(start.signal);
            ProgramProcess program(start.locale);
            ASSERT_TRUE(program.WaitForOutput(start.question)) << "the restore question; the output:\n"
                                                               << program.Output();
            EXPECT_EQ(0, program.EndWith(start.signal)) << "the program's end after the signal; the output:\n"
                                                        << program.Output();
            if (!crashed)
                ExpectSameFiles(before, FolderState(profiles));
            EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kolm.cfg")) << "the settings were written";
        }
        std::vector<std::string> databases;
        for (const auto& entry : std::filesystem::directory_iterator(profiles))
            if (entry.path().extension() == ".db")
                databases.push_back(entry.path().filename().string());
        EXPECT_EQ(std::vector<std::string>{"KOLM_tmp.db"}, databases) << "an archive or a copy was made";
        RawSqlite working((profiles / "KOLM_tmp.db").string());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"100.0"}, {"200.0"}, {"300.0"}}),
                  working.Rows("select Lx from kolm_test_data order by ID"));
    }
}

// The same during the box that says the working file was damaged and kept
// aside: the program ends at once, and what the start made of the folder
// stays as the box found it.
TEST(StartSignalTest, ASignalAtTheDamagedDatabaseBoxEndsTheProgramLeavingTheFilesAsTheyAre)
{
    ProgramFolder folder(kShippedFiles);
    const std::filesystem::path profiles = folder.Path() / "profiles";
    std::filesystem::create_directories(profiles);
    const std::string damaged(8192, 'x');
    std::ofstream(profiles / "KOLM_tmp.db", std::ios::binary) << damaged;

    ProgramProcess program("en_US.UTF-8");
    ASSERT_TRUE(program.WaitForOutput("KOLM_tmp_unreadable_")) << "the damaged-database box; the output:\n"
                                                               << program.Output();
    const std::map<std::string, std::string> shown = FolderState(profiles);
    EXPECT_EQ(0, program.EndWith(SIGTERM)) << "the program's end after the signal; the output:\n" << program.Output();
    ExpectSameFiles(shown, FolderState(profiles));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(profiles))
        if (entry.path().filename().string().rfind("KOLM_tmp_unreadable_", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            EXPECT_EQ(damaged, std::string(std::istreambuf_iterator<char>(in), {}));
            ++kept;
        }
    EXPECT_EQ(1, kept);
}

// A start that keeps the working file's log aside says so before it asks
// whether to restore what could be read: the box comes first, and the
// question only once it is closed. A signal at that box ends the program as
// at the question; the next start keeps nothing more aside, names the set
// the box could not name (the box closed by the signal named nothing), and
// asks.
TEST(StartSignalTest, WhatTheStartKeptAsideIsToldBeforeTheRestoreQuestion)
{
    ProgramFolder folder(kShippedFiles);
    const std::filesystem::path profiles = folder.Path() / "profiles";
    std::filesystem::create_directories(profiles);
    LeaveWorkingDatabaseWithTests(profiles, false);
    // One damaged salt in the frame after the log's first commit: SQLite
    // proves the first test alone, and later commits follow the damage.
    const std::filesystem::path log = profiles / "KOLM_tmp.db-wal";
    std::fstream wal(log, std::ios::in | std::ios::out | std::ios::binary);
    const auto big32 = [&wal](std::streamoff at) {
        unsigned char b[4] = {};
        wal.seekg(at);
        wal.read(reinterpret_cast<char*>(b), 4);
        return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
    };
    const std::streamoff frame = 24 + std::streamoff(big32(8));
    std::streamoff at = 32;
    while (big32(at + 4) == 0)
        at += frame;
    wal.seekp(at + frame + 8);
    wal.put(char(~big32(at + frame + 8) >> 24));
    wal.close();

    std::string set;
    {
        ProgramProcess program("en_US.UTF-8");
        ASSERT_TRUE(program.WaitForOutput(".db\" with the log beside it"))
            << "the box of the log kept aside; the output:\n"
            << program.Output();
        EXPECT_EQ(std::string::npos, program.Output().find("Do you want to restore the last test data?"))
            << "the question came before the box";
        const std::size_t at = program.Output().find("profiles/KOLM_tmp_unreadable_");
        ASSERT_NE(std::string::npos, at);
        set = program.Output().substr(at, program.Output().find('"', at) - at);
        EXPECT_EQ(0, program.EndWith(SIGTERM)) << "the program's end after the signal; the output:\n"
                                               << program.Output();
    }
    ProgramProcess next("en_US.UTF-8", false);
    ASSERT_TRUE(next.WaitForOutput("Do you want to restore the last test data?")) << "the next start; the output:\n"
                                                                                  << next.Output();
    const std::string named = "was closed with its button):\n" + set + "\n";
    EXPECT_NE(std::string::npos, next.Output().find(named)) << "the set not named; the output:\n" << next.Output();
    EXPECT_LT(next.Output().find(named), next.Output().find("Do you want to restore the last test data?"));
    EXPECT_EQ(0, next.EndWith(SIGTERM));
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(profiles))
        if (entry.path().filename().string().starts_with("KOLM_tmp_unreadable_"))
            kept.push_back("profiles/" + entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ((std::vector<std::string>{set, set + "-wal"}), kept) << "kept aside again";
}

// No at the restore question archives the tests as the exit does, every
// test of the crashed run in the archive, and the status bar names the
// archive in the interface's language while the list stays empty.
TEST_F(StartupTest, NoAtTheRestoreQuestionArchivesTheTestsAndTheStatusBarNamesTheArchive)
{
    const struct {
        std::vector<CString> args;
        const char16_t* status;
    } cases[] = {
        {{u"/E"}, u"3 tests archived as \"profiles/%s\""},
        {{}, u"3条测试数据已归档为“profiles/%s”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.status).ToUtf8());
        const std::filesystem::path profiles = UseFolder(kShippedFiles).Path() / "profiles";
        std::filesystem::create_directories(profiles);
        LeaveWorkingDatabaseWithTests(profiles, false);
        boxes.Answer(IDNO);
        ASSERT_TRUE(app.InitInstance(c.args, "zh_CN.UTF-8"));
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        ProcessEventsUntil([&] { return view->IsInitialized(); });
        ASSERT_TRUE(view->IsInitialized());
        std::vector<std::string> archives;
        for (const auto& entry : std::filesystem::directory_iterator(profiles))
            if (entry.path().extension() == ".db" && entry.path().filename() != "KOLM_tmp.db")
                archives.push_back(entry.path().filename().string());
        ASSERT_EQ(1u, archives.size());
        // The connection renews the working file while the list is empty
        // (its thread does so for the instrument it finds): the list stays
        // as it was, and so does the note.
        ASSERT_TRUE(app.GetDocument()->RenewWorkingDatabase().done);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"100.0"}, {"200.0"}, {"300.0"}}),
                  RawSqlite((profiles / archives[0]).string()).Rows("select Lx from kolm_test_data order by ID"));
        EXPECT_EQ(ToQString(FormatText(c.status, CString::FromUtf8(archives[0]))),
                  app.GetMainWnd()->GetStatusPane(0)->text());
        EXPECT_EQ(0, view->DataListPane().m_list->GetItemCount());
        app.ExitInstance();
    }
}

// The serials of the tests in the archives of the folder (sorted), and how many archives hold them.
std::vector<std::string> ArchivedSerials(const std::filesystem::path& profiles, int& archives)
{
    std::vector<std::string> serials;
    archives = 0;
    for (const auto& entry : std::filesystem::directory_iterator(profiles)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".db" || name == "KOLM_tmp.db" || name.starts_with("KOLM_tmp_unreadable_"))
            continue;
        ++archives;
        for (const auto& row : RawSqlite(entry.path().string()).Rows("select SN from kolm_test_data"))
            serials.push_back(row[0]);
    }
    std::sort(serials.begin(), serials.end());
    return serials;
}

// The working file and the archive of an archive by copying a kill
// interrupted, as they are: looked at without opening them, since a close of
// a file of ours would drop the locks another program of this process holds
// on it.
std::map<std::string, std::string> InterruptedArchiveFiles(const std::filesystem::path& profiles)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(profiles)) {
        struct stat st {};
        if (entry.path().extension() == ".db" && ::stat(entry.path().c_str(), &st) == 0)
            files[entry.path().filename().string()] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) +
                                                      " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                                      std::to_string(st.st_mtim.tv_nsec);
    }
    return files;
}

// The whole road of a start that cannot judge, through the program itself,
// in English and in Chinese: a kill interrupted the exit's archive by copying
// after the archive had its name, and another program holds the working
// file's write lock at the next start, so the archive's note cannot be
// finished. The program says why and what to do, changes nothing, lists no
// test, and retries (the box's first button) until the other program lets
// go; then it finishes the note, and its exit archives nothing: each test is
// in one archive.
TEST(CannotJudgeSignalTest, AStartThatCannotJudgeSaysWhyAndGoesOnOnceTheOtherProgramLetsGo)
{
    const struct {
        const char* locale;
        const char* why;
        const char* what;
    } languages[] = {
        {"en_US.UTF-8",
         "The working database \"profiles/KOLM_tmp.db\" cannot be opened now: the working database is in use "
         "by another program. Nothing has been changed.",
         "Close that program (a database viewer, say), then choose Retry"},
        {"zh_CN.UTF-8", "现在无法打开工作数据库“profiles/KOLM_tmp.db”：工作数据库正被其它程序使用。未做任何改动。",
         "请关闭该程序（例如数据库查看器），然后选择“重试”"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        ProgramFolder folder(kShippedFiles);
        const std::filesystem::path profiles = folder.Path() / "profiles";
        std::filesystem::create_directories(profiles);
        ASSERT_TRUE(LeaveInterruptedArchive(profiles.string() + "/", 3));
        auto other = std::make_unique<OtherProgramWrites>((profiles / "KOLM_tmp.db").string());
        const std::map<std::string, std::string> before = InterruptedArchiveFiles(profiles);

        ProgramProcess program(language.locale, false);
        ASSERT_TRUE(program.WaitForOutput(language.why)) << "the box; the output:\n" << program.Output();
        ASSERT_TRUE(program.WaitForOutput(language.what)) << program.Output();
        EXPECT_TRUE(before == InterruptedArchiveFiles(profiles)) << "a file changed while the box was up";
        other.reset();
        // Retried: the note is finished once the tests are out of the working file.
        const std::filesystem::path log = folder.Path() / "log.log";
        EXPECT_TRUE(PollUntil(
            [&log] { return ReadBytes(log).find("archive by copying finished at the start") != std::string::npos; },
            60000));
        EXPECT_EQ(0, program.EndWith(SIGTERM)) << program.Output();
        EXPECT_EQ(std::string::npos, program.Output().find("Do you want to restore the last test data?"));
        EXPECT_EQ(std::string::npos, program.Output().find("是否恢复上次测试的数据？"));
        int archives = 0;
        EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ArchivedSerials(profiles, archives));
        EXPECT_EQ(1, archives);
        if (std::filesystem::exists(profiles / "KOLM_tmp.db")) {
            EXPECT_EQ("0", RawSqlite((profiles / "KOLM_tmp.db").string()).Value("select count(*) from kolm_test_data"));
        }
    }
}

// The files of the program folder beside the profiles folder as they are,
// but for the log, which says why, and the lock that keeps a second copy off
// the folder (made by the first start on it, and left for the next).
std::map<std::string, std::string> ProgramFolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "profiles" && name != "log.log" && name != "kolm.lock")
            files[name] = FileState(entry.path());
    }
    return files;
}

// A signal at that box ends the program as at the restore question, every
// file as it was; choosing Cancel ends the start, a failed one, the same way.
// Neither makes a file of the program folder (a list of recent files, say).
TEST(CannotJudgeSignalTest, ASignalAtTheBoxOfAStartThatCannotJudgeLeavesEveryFile)
{
    ProgramFolder folder(kShippedFiles);
    const std::filesystem::path profiles = folder.Path() / "profiles";
    std::filesystem::create_directories(profiles);
    ASSERT_TRUE(LeaveInterruptedArchive(profiles.string() + "/", 3));
    OtherProgramWrites other((profiles / "KOLM_tmp.db").string());
    const std::map<std::string, std::string> before = InterruptedArchiveFiles(profiles);
    const std::map<std::string, std::string> folderBefore = ProgramFolderFiles(folder.Path());
    {
        ProgramProcess program("zh_CN.UTF-8");
        ASSERT_TRUE(program.WaitForOutput("工作数据库正被其它程序使用")) << program.Output();
        EXPECT_EQ(0, program.EndWith(SIGTERM)) << program.Output();
    }
    EXPECT_TRUE(before == InterruptedArchiveFiles(profiles));
    ExpectSameFiles(folderBefore, ProgramFolderFiles(folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "kolm.cfg")) << "the settings were written";

    EnsureQtApp();
    ScriptedMessageBox boxes;
    boxes.Answer(IDCANCEL);
    CKOLMApp app;
    EXPECT_EQ(1, app.Run({u"/E"}, "en_US.UTF-8"));
    EXPECT_EQ(nullptr, app.GetMainWnd());
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(UINT(MB_RETRYCANCEL), boxes.AskedBoxes()[0].type & MB_TYPEMASK);
    EXPECT_TRUE(before == InterruptedArchiveFiles(profiles));
    ExpectSameFiles(folderBefore, ProgramFolderFiles(folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "recent.lst"));
    g_english = 0;
    UseProgramResources();
}

// A test file written as the program writes one.
CString WriteTestFile(const std::filesystem::path& path, float lx, const char* model = "VENK-470")
{
    CSpectDataInfo file;
    file.TypeCode = GetInstrumentType(CString::FromUtf8(model));
    file.SysType = CString::FromUtf8(model);
    std::memcpy(file.ModelBytes, model, std::strlen(model));
    file.Ver = 1220;
    file.Lx = lx;
    CFile out;
    const CString name = CString::FromUtf8(path.string());
    EXPECT_TRUE(out.Open(name, CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&out, CArchive::store);
    file.Serialize(ar);
    ar.Close();
    return name;
}

TEST_F(StartupTest, ATestFileOnTheCommandLineOpensAtStartUpAndOthersThroughTheOpener)
{
    const ProgramFolder& folder = UseFolder(kShippedFiles);
    const CString first = WriteTestFile(folder.Path() / "a.venk", 321.0f);
    ASSERT_TRUE(app.InitInstance({first}, "zh_CN.UTF-8"));
    CKOLMDoc& doc = *app.GetDocument();
    EXPECT_EQ(321.0f, doc.CurrentRecord().Lx);
    EXPECT_EQ(1, doc.CurrentRecord().ID);
    int stored = 0;
    ASSERT_TRUE(doc.CountTestRecords(stored));
    EXPECT_EQ(1, stored);
    EXPECT_EQ(boxes.Count(), 0);

    // A drop or a recent-list entry takes the same opener.
    EXPECT_TRUE(app.OpenDocumentFile(WriteTestFile(folder.Path() / "b.vnk", 654.0f)));
    EXPECT_EQ(654.0f, doc.CurrentRecord().Lx);
    ASSERT_TRUE(doc.CountTestRecords(stored));
    EXPECT_EQ(2, stored);

    // A damaged file is reported by name and changes nothing.
    const std::filesystem::path damaged = folder.Path() / "c.venk";
    std::FILE* out = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite("VENK-470\0\0", 1, 10, out);
    std::fclose(out);
    EXPECT_FALSE(app.OpenDocumentFile(CString::FromUtf8(damaged.string())));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_NE(-1, boxes.Texts()[0].Find(CString::FromUtf8(damaged.string())));
    ASSERT_TRUE(doc.CountTestRecords(stored));
    EXPECT_EQ(2, stored);

    // A file of another instrument type that the operator does not let
    // replace the tests was still opened: start-up would go on.
    boxes.Answer(IDNO);
    EXPECT_TRUE(app.OpenDocumentFile(WriteTestFile(folder.Path() / "d.venk", 987.0f, "VENK-470C")));
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(654.0f, doc.CurrentRecord().Lx);
    ASSERT_TRUE(doc.CountTestRecords(stored));
    EXPECT_EQ(2, stored);
}

TEST_F(StartupTest, ADocumentThatCannotBeOpenedEndsStartUpSilently)
{
    UseFolder(kShippedFiles);
    EXPECT_FALSE(app.InitInstance({u"/tmp/none/a.venk"}, "zh_CN.UTF-8"));
    EXPECT_EQ(app.GetDocumentPath(), CString(u"/tmp/none/a.venk"));
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
