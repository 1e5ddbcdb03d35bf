#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "app/LanguageChoice.h"
#include "control/KOLMDoc.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/Language.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtMessageBox.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/InstrumentType.h"
#include "resources/ResourceIds.h"
#include "tests/support/FileOpenWatch.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/RawSqlite.h"

namespace {

const std::initializer_list<const char*> kShippedFiles = {"XYZ1NM.STD", "V2.STD", "libVENKEng.so"};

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
    ScriptedMessageBox boxes;
    CKOLMApp app;
};

TEST_F(StartupTest, EnglishSwitchLoadsTheResourceLibrary)
{
    ProgramFolder folder(kShippedFiles);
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
    ProgramFolder folder(kShippedFiles);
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
    ProgramFolder folder(kShippedFiles);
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
        ProgramFolder alone({});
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
        ProgramFolder folder(c.files);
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
    ProgramFolder folder({});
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
    ProgramFolder folder(kShippedFiles);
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
        ProgramFolder folder(kShippedFiles);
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
    ProgramFolder folder(kShippedFiles);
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
    ProgramFolder folder(kShippedFiles);
    EXPECT_FALSE(app.InitInstance({u"/tmp/none/a.venk"}, "zh_CN.UTF-8"));
    EXPECT_EQ(app.GetDocumentPath(), CString(u"/tmp/none/a.venk"));
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
