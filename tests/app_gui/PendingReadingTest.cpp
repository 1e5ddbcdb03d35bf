// The program against the simulator while another program holds the working
// database's write lock: a single test's reading is listed and told as not
// stored, stored as soon as the other program lets go (no further test
// needed); Save Database and Open Database change nothing while it waits and
// say what to do; a reading still pending at the exit is written into a file
// of its own, the operator told where, and the tests the exit cannot archive
// stay in the working file, the operator told so. A full disk is named as
// such, with what to do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>

#include "SimulatedProgramTest.h"
#include "control/KOLMDoc.h"
#include "control/RecordCommands.h"
#include "platform/Language.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ColorRef.h"
#include "platform/gui/QtText.h"
#include "records/ArchiveQuestion.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "store/TestTableColumns.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DiskWithoutInodes.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/OtherProgramWrites.h"

namespace {

struct Words {
    const char* locale;
    const char* secondRow;  // the second row's number, marked
    const char* boxReason;
    const char* boxLoss;  // what loses a reading not stored yet
    const char* pendingStatus;
    const char* storedStatus;
    const char* saveRefused;  // Save Database's box while the reading waits
    const char* openRefused;  // Open Database's
    const char* keptAtExit;   // the exit's box about the one reading, before the file's name
    const char* notArchived;  // the exit's box after it
};

class PendingReadingTest : public ListeningProgramTest {
protected:
    PendingReadingTest() : ListeningProgramTest(DemoInstrument()) {}
    ~PendingReadingTest() override
    {
        g_english = m_savedEnglish;
        g_barcodeMode = m_savedBarcodeMode;
    }

    std::filesystem::path Profiles() const { return folder.Path() / "profiles"; }
    std::string WorkingFile() const { return (Profiles() / "KOLM_tmp.db").string(); }
    QString RowNumber(int row) { return ToQString(view->DataListPane().m_list->GetItemText(row, 0)); }
    COLORREF RowNumberColor(int row) { return view->DataListPane().m_list->GetItemTextColor(row, 0); }
    QString Message() { return app.GetMainWnd()->GetStatusPane(0)->text(); }
    int StoredRows(const std::filesystem::path& file)
    {
        return std::stoi(RawSqlite(file.string()).Value("select count(*) from kolm_test_data"));
    }

    // The program started in English with one test stored; then another
    // program opens the working file (`other`, which may take its write lock
    // before there is room again), and the disk fills.
    void StoreOneTestThenFillTheDisk(FullDiskVfs& disk, std::optional<RawSqlite>& other)
    {
        ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        SingleTest();
        other.emplace(WorkingFile());
        other->Value("select count(*) from kolm_test_data");
        disk.SetFull(true);
    }

    void RunTheSequence(const Words& words)
    {
        ASSERT_TRUE(app.InitInstance({}, words.locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        SingleTest();
        EXPECT_EQ(QStringLiteral("1"), RowNumber(0));
        const int asked = boxes.Count();
        {
            OtherProgramWrites other(WorkingFile());
            SingleTest();
            ASSERT_EQ(asked + 1, boxes.Count());
            const std::string box = boxes.Texts().back().ToUtf8();
            EXPECT_NE(box.find(words.boxReason), std::string::npos) << box;
            EXPECT_NE(box.find(words.boxLoss), std::string::npos) << box;
            EXPECT_EQ(QString::fromUtf8(words.secondRow), RowNumber(1));
            EXPECT_EQ(RGB(200, 0, 0), RowNumberColor(1));
            EXPECT_EQ(QString::fromUtf8(words.pendingStatus), Message());
            EXPECT_EQ(0, view->GetDocument()->Read([](const KOLMDocData& d) { return d.m_checkList[1].first; }));
            EXPECT_EQ(1, StoredRows(WorkingFile()));
            // Save Database stores it first; while it cannot, nothing is written.
            view->SetFileChooser(
                [this](bool, const QString&) { return CString((folder.Path() / "copy.db").string()); });
            ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
            ASSERT_EQ(asked + 2, boxes.Count());
            EXPECT_EQ(CString::FromUtf8(words.saveRefused), boxes.Texts().back());
            EXPECT_FALSE(std::filesystem::exists(folder.Path() / "copy.db"));
            // So does Open Database, after its question about the tests held.
            boxes.Answer(IDYES);
            ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
            ASSERT_EQ(asked + 4, boxes.Count());
            EXPECT_EQ(CString::FromUtf8(words.openRefused), boxes.Texts().back());
            EXPECT_EQ(2, Rows());
            other.LetGo();
            ASSERT_TRUE(WaitUntil([&] { return RowNumber(1) == QStringLiteral("2"); }))
                << "still marked: " << RowNumber(1).toStdString();
        }
        EXPECT_EQ(kXListDefaultColor, RowNumberColor(1));
        EXPECT_EQ(QString::fromUtf8(words.storedStatus), Message());
        EXPECT_EQ(2, view->GetDocument()->Read([](const KOLMDocData& d) { return d.m_checkList[1].first; }));
        EXPECT_EQ(2, StoredRows(WorkingFile()));
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
        EXPECT_EQ(asked + 4, boxes.Count());
        EXPECT_EQ(2, StoredRows(folder.Path() / "copy.db"));

        {
            OtherProgramWrites other(WorkingFile());
            SingleTest();
            app.ExitInstance();
        }
        // The working file keeps the tests it holds for the next start, and
        // says so; the reading still pending went into a file of its own.
        EXPECT_EQ(2, StoredRows(WorkingFile()));
        const std::vector<CString> texts = boxes.Texts();
        ASSERT_EQ(asked + 7, int(texts.size()));
        EXPECT_EQ(CString::FromUtf8(words.notArchived), texts.back());
        int pendingFiles = 0;
        for (const std::filesystem::path& file : DatabaseFiles(Profiles())) {
            if (file.filename() == "KOLM_tmp.db")
                continue;
            ++pendingFiles;
            EXPECT_EQ(1, StoredRows(file)) << file;
            const std::string kept = texts[texts.size() - 2].ToUtf8();
            EXPECT_EQ(0u, kept.find(words.keptAtExit + file.filename().string())) << kept;
        }
        EXPECT_EQ(1, pendingFiles);
    }

    // The disk that holds the program folder fills before a test: its box
    // and the status bar say so and what to do, the box with the warning
    // icon; once there is room the reading is stored without a further test.
    // A reading the full disk still refuses at the exit is lost only once
    // the operator chose Exit at the question before the window goes, and
    // the tests stay in the working file: the exit's boxes say why.
    void RunTheFullDiskSequence(const char* locale, const char* boxReason, const char* caption,
                                const char* pendingStatus, const char* storedStatus, const char* question,
                                const char* lostAtExit, const char* notArchivedAtExit)
    {
        FullDiskVfs disk;
        ASSERT_TRUE(app.InitInstance({}, locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        SingleTest();
        const int asked = boxes.Count();
        disk.SetFull(true);
        SingleTest();
        ASSERT_EQ(asked + 1, boxes.Count());
        const ScriptedMessageBox::Asked box = boxes.AskedBoxes().back();
        EXPECT_NE(std::string::npos, box.text.ToUtf8().find(boxReason)) << box.text.ToUtf8();
        EXPECT_EQ(CString::FromUtf8(caption), box.caption);
        EXPECT_EQ(MB_ICONWARNING, box.type & MB_ICONMASK);
        EXPECT_EQ(QString::fromUtf8(pendingStatus), Message());
        EXPECT_EQ(0, view->GetDocument()->Read([](const KOLMDocData& d) { return d.m_checkList[1].first; }));
        disk.SetFull(false);
        ASSERT_TRUE(WaitUntil([&] { return RowNumber(1) == QStringLiteral("2"); }));
        EXPECT_EQ(QString::fromUtf8(storedStatus), Message());
        EXPECT_EQ(2, StoredRows(WorkingFile()));
        EXPECT_EQ(asked + 1, boxes.Count());

        disk.SetFull(true);
        SingleTest();
        boxes.Answer(IDEXIT);
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
        EXPECT_FALSE(app.GetMainWnd()->isVisible());
        const ScriptedMessageBox::Asked exitQuestion = boxes.AskedBoxes().back();
        EXPECT_EQ(CString::FromUtf8(question), exitQuestion.text);
        EXPECT_EQ(MB_RETRYEXITCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, exitQuestion.type);
        app.ExitInstance();
        const std::vector<CString> texts = boxes.Texts();
        ASSERT_LE(2u, texts.size());
        EXPECT_EQ(CString::FromUtf8(lostAtExit), texts[texts.size() - 2]);
        EXPECT_EQ(CString::FromUtf8(notArchivedAtExit), texts.back());
        disk.SetFull(false);
        EXPECT_EQ(2, StoredRows(WorkingFile()));
    }

private:
    int m_savedEnglish = g_english;
    int m_savedBarcodeMode = g_barcodeMode;
};

TEST_F(PendingReadingTest, AFullDiskIsNamedAsSuchWithWhatToDo)
{
    RunTheFullDiskSequence(
        "en_US.UTF-8",
        "The disk that holds the program folder is full: free some space on the disk. The readings "
        "are kept, marked \"not stored\" in the data list, and stored as soon as the working "
        "database takes them; until then they are only in the program's memory, and a crash, a kill "
        "or a power cut before then loses them, as does the exit while the disk stays full (it asks "
        "first).",
        "Warning",
        "1 reading not stored yet: the disk that holds the program folder is full; free some space "
        "on the disk.",
        "The readings not stored before are stored now.",
        "The disk that holds the program folder is full: 1 reading not stored yet can be kept "
        "neither in the working database nor in a file of its own, and would be lost.\nFree some "
        "space on the disk, then choose Retry to store it; choose Exit to end the program and lose it; or "
        "choose Cancel to go on, the reading still pending.",
        "1 reading could not be stored in the working database nor in a file of its own: it is "
        "lost.\nThe disk that holds the program folder is full: free some space on the disk before "
        "the next test.",
        "The disk that holds the program folder is full.\nThe tests of this run could not be "
        "archived.\nThey stay in \"profiles/KOLM_tmp.db\" and are offered at the next start.\nFree "
        "some space on the disk before you start this program again.");
}

TEST_F(PendingReadingTest, TheChineseInterfaceNamesAFullDiskToo)
{
    RunTheFullDiskSequence(
        "zh_CN.UTF-8",
        "存放程序文件夹的磁盘已满：请释放磁盘空间。读数已保留，在数据列表中标记为“未保存”，工作数据库可以写入后即保存"
        "；在此之前读数只在程序的内存中，程序崩溃、被终止或断电都会使其丢失；磁盘仍满时退出程序（会先询问）也会使其丢失"
        "。",
        "警告", "1条读数尚未保存：存放程序文件夹的磁盘已满，请释放磁盘空间。", "先前未保存的读数现已保存。",
        "存放程序文件夹的磁盘已满：1条尚未保存的读数既无法保存到工作数据库，也无法另存为文件，退出将使其丢失。\n"
        "请释放磁盘空间后选择“重试”以保存读数；选择“退出”将结束程序并丢失这些读数；选择“取消”则继续运行，读数仍待保存"
        "。",
        "1条读数未能保存到工作数据库，也未能另存为文件，已丢失。\n存放程序文件夹的磁盘已满：请在下次测试前释放磁盘空间"
        "。",
        "存放程序文件夹的磁盘已满：本次测试数据未能归档。\n数据保留在“profiles/KOLM_tmp.db”中，下次启动时会提示恢复。\n"
        "请在再次启动本程序前释放磁盘空间。");
}

TEST_F(PendingReadingTest, AReadingAnotherProgramKeptFromTheDiskIsMarkedStoredOnceItLetsGoAndKeptAtTheExit)
{
    RunTheSequence({"en_US.UTF-8", "2 (not stored)",
                    "The working database is in use by another program: close that program (a database viewer, "
                    "say).",
                    "until then they are only in the program's memory, and a crash, a kill or a power cut before then "
                    "loses them.",
                    "1 reading not stored yet: the working database is in use by another program; close that "
                    "program (a database viewer, say).",
                    "The readings not stored before are stored now.",
                    "1 reading is not stored in the working database yet and must be stored first: Save Database "
                    "changes nothing until then.\nThe working database is in use by another program: close that "
                    "program (a database viewer, say), then choose Save Database again once the status bar says "
                    "they are stored.",
                    "1 reading is not stored in the working database yet and must be stored first: Open Database "
                    "changes nothing until then.\nThe working database is in use by another program: close that "
                    "program (a database viewer, say), then choose Open Database again once the status bar says "
                    "they are stored.",
                    "1 reading could not be stored in the working database and was saved in \"profiles/",
                    "The working database is in use by another program.\nThe tests of this run could not be "
                    "archived.\nThey stay in \"profiles/KOLM_tmp.db\" and are offered at the next start.\nClose "
                    "that program (a database viewer, say) before you start this program again."});
}

TEST_F(PendingReadingTest, TheChineseInterfaceSaysTheSame)
{
    RunTheSequence({"zh_CN.UTF-8", "2（未保存）", "工作数据库正被其它程序使用：请关闭该程序（例如数据库查看器）。",
                    "在此之前读数只在程序的内存中，程序崩溃、被终止或断电都会使其丢失。",
                    "1条读数尚未保存：工作数据库正被其它程序使用，请关闭该程序（例如数据库查看器）。",
                    "先前未保存的读数现已保存。",
                    "1条读数尚未保存到工作数据库，须先保存；在此之前“保存到数据库”不做任何改动。\n"
                    "工作数据库正被其它程序使用：请关闭该程序（例如数据库查看器），状态栏显示读数已保存后再次选择"
                    "“保存到数据库”。",
                    "1条读数尚未保存到工作数据库，须先保存；在此之前“打开数据库”不做任何改动。\n"
                    "工作数据库正被其它程序使用：请关闭该程序（例如数据库查看器），状态栏显示读数已保存后再次选择"
                    "“打开数据库”。",
                    "1条读数未能保存到工作数据库，已另存为“profiles/",
                    "工作数据库正被其它程序使用：本次测试数据未能归档。\n数据保留在“profiles/KOLM_tmp.db”中，"
                    "下次启动时会提示恢复。\n请在再次启动本程序前关闭该程序（例如数据库查看器）。"});
}

// File > Exit with a reading that the full disk keeps out of the working
// file and out of a file of its own: the question comes before the window
// goes, and each answer does what it says. Retry stores the reading once
// there is room (in the working file, or in a file of its own while another
// program holds that), and on a disk still full asks again; Exit loses it,
// and the exit says so; Cancel keeps the window, the reading pending, and
// the instrument listened to: a key pressed at the question takes its test
// once the program goes on, never while the question is up.
enum class Act { Nothing, Room, RoomWhileAnotherProgramHoldsTheFile, KeyPressed };
struct ExitAnswer {
    int id;
    Act act;  // what the operator does before answering
};
struct ExitOnAFullDisk {
    const char* name;
    std::vector<ExitAnswer> answers;
    bool closes;
    int tests;  // in the working file and its archives after the exit
    int kept;   // in a file of their own
    bool lost;  // the exit says that the reading is lost
};

void PrintTo(const ExitOnAFullDisk& c, std::ostream* os) { *os << c.name; }

class ExitOnAFullDiskTest : public PendingReadingTest, public ::testing::WithParamInterface<ExitOnAFullDisk> {};

TEST_P(ExitOnAFullDiskTest, AsksBeforeTheReadingIsLostAndDoesWhatTheAnswerSays)
{
    const ExitOnAFullDisk& c = GetParam();
    FullDiskVfs disk;
    std::optional<RawSqlite> other;
    ASSERT_NO_FATAL_FAILURE(StoreOneTestThenFillTheDisk(disk, other));
    SingleTest();
    const int asked = boxes.Count();
    for (const ExitAnswer& answer : c.answers)
        boxes.AnswerAfter(
            [&, act = answer.act] {
                if (act == Act::RoomWhileAnotherProgramHoldsTheFile)
                    other->Exec("begin immediate");
                if (act == Act::Room || act == Act::RoomWhileAnotherProgramHoldsTheFile)
                    disk.SetFull(false);
                if (act == Act::KeyPressed)
                    sim.Configure([](SimInstrument& s) { s.trigger = 1; });
            },
            answer.id);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
    EXPECT_EQ(0, boxes.PendingAnswers());
    ASSERT_EQ(asked + int(c.answers.size()), boxes.Count()) << "one question for each answer";
    for (int i = asked; i < boxes.Count(); ++i) {
        const ScriptedMessageBox::Asked question = boxes.AskedBoxes()[std::size_t(i)];
        EXPECT_EQ(MB_RETRYEXITCANCEL, question.type & MB_TYPEMASK);
        // Asked again after a Retry, it says it tried; the exit stopped no test.
        EXPECT_EQ(i > asked, question.text.ToUtf8().starts_with("Tried again: the reading is still not stored.\n"))
            << question.text.ToUtf8();
        EXPECT_EQ(std::string::npos, question.text.ToUtf8().find("test the exit stopped"));
    }
    EXPECT_EQ(!c.closes, app.GetMainWnd()->isVisible());
    if (!c.closes) {
        EXPECT_EQ(1, view->GetDocument()->Pending().count);
        EXPECT_EQ(QStringLiteral("2 (not stored)"), RowNumber(1));
        // The key's test comes now; with room, both readings are stored.
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 3; }));
        ASSERT_TRUE(WaitUntilListening());
        disk.SetFull(false);
        ASSERT_TRUE(WaitUntil([&] { return view->GetDocument()->Pending().count == 0; }));
        const int before = boxes.Count();
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
        EXPECT_FALSE(app.GetMainWnd()->isVisible());
        EXPECT_EQ(before, boxes.Count()) << "nothing to ask";
    }
    app.ExitInstance();
    if (c.answers.front().act == Act::RoomWhileAnotherProgramHoldsTheFile)
        other->Exec("commit");
    disk.SetFull(false);
    int tests = 0;
    int kept = 0;
    for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
        (file.filename().string().ends_with("_pending.db") ? kept : tests) += StoredRows(file);
    EXPECT_EQ(c.tests, tests);
    EXPECT_EQ(c.kept, kept);
    bool lost = false;
    for (const CString& text : boxes.Texts())
        lost = lost || text.ToUtf8().find("it is lost") != std::string::npos;
    EXPECT_EQ(c.lost, lost);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitOnAFullDiskTest,
    ::testing::Values(
        ExitOnAFullDisk{"RetryOnceThereIsRoom", {{IDRETRY, Act::Room}}, true, 2, 0, false},
        ExitOnAFullDisk{"RetryOnceThereIsRoomWhileAnotherProgramHoldsTheWorkingFile",
                        {{IDRETRY, Act::RoomWhileAnotherProgramHoldsTheFile}},
                        true,
                        1,
                        1,
                        false},
        ExitOnAFullDisk{
            "RetryOnADiskStillFullThenExit", {{IDRETRY, Act::Nothing}, {IDEXIT, Act::Nothing}}, true, 1, 0, true},
        ExitOnAFullDisk{"CancelWithAKeyPressedAtTheQuestion", {{IDCANCEL, Act::KeyPressed}}, false, 3, 0, false}),
    [](const ::testing::TestParamInfo<ExitOnAFullDisk>& info) { return std::string(info.param.name); });

// The exit's question with another program holding the working file on a
// full disk, during a continuous test: it names both causes and what to do
// about each, and that the test it stopped stays stopped; Cancel goes on
// with the test stopped and the readings pending, and once both causes are
// gone the readings are stored and the exit asks nothing.
TEST_F(PendingReadingTest, TheExitsQuestionNamesEveryCauseAndTheTestItStopped)
{
    FullDiskVfs disk;
    std::optional<RawSqlite> other;
    ASSERT_NO_FATAL_FAILURE(StoreOneTestThenFillTheDisk(disk, other));
    // The test's box about the readings not stored comes after its first reading.
    const int before = boxes.Count();
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_CONTINUOUS_TEST));
    ASSERT_TRUE(WaitUntil([&] { return Rows() >= 2 && boxes.Count() == before + 1; }));
    ASSERT_TRUE(view->GetTestControl().Testing());
    other->Exec("begin immediate");
    const int asked = boxes.Count();
    boxes.Answer(IDCANCEL);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
    ASSERT_EQ(asked + 1, boxes.Count());
    const std::string question = boxes.Texts().back().ToUtf8();
    EXPECT_EQ(0u, question.find("The working database is in use by another program, and the disk that holds the "
                                "program folder is full: "))
        << question;
    EXPECT_NE(std::string::npos,
              question.find("\nClose that program (a database viewer, say) and free some space on the disk, then "
                            "choose Retry"))
        << question;
    EXPECT_NE(std::string::npos, question.find("(the test the exit stopped stays stopped).")) << question;

    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    EXPECT_FALSE(view->GetTestControl().Testing());
    EXPECT_FALSE(view->GetTestControl().TestRunning());
    const int pending = view->GetDocument()->Pending().count;
    EXPECT_GE(pending, 1);
    other->Exec("commit");
    disk.SetFull(false);
    ASSERT_TRUE(WaitUntil([&] { return view->GetDocument()->Pending().count == 0; }));
    EXPECT_EQ(1 + pending, StoredRows(WorkingFile()));
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainWnd()->isVisible());
    EXPECT_EQ(asked + 1, boxes.Count()) << "nothing to ask";
}

// The exit on a full disk with three readings not stored, the disk given
// room for one more reading but not two at the question: its Retry stores
// one, and the question asked again says so and how many are still not
// stored; Exit loses those, as the box then says, and no other.
TEST_F(PendingReadingTest, ARetryThatStoresSomeReadingsSaysHowManyAndHowManyAreStillNot)
{
    FullDiskVfs disk;
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntilListening());
    SingleTest();
    // What one reading takes of the disk.
    const std::int64_t grown = disk.Grown();
    SingleTest();
    const std::int64_t oneReading = disk.Grown() - grown;
    ASSERT_GT(oneReading, 0);
    disk.SetFull(true);
    for (int i = 0; i < 3; ++i)
        SingleTest();
    ASSERT_EQ(3, view->GetDocument()->Pending().count);
    const int asked = boxes.Count();
    boxes.AnswerAfter([&] { disk.LeaveRoom(oneReading + oneReading / 2); }, IDRETRY);
    boxes.Answer(IDEXIT);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainWnd()->isVisible());
    ASSERT_EQ(asked + 2, boxes.Count());
    EXPECT_EQ(0u, boxes.Texts()[std::size_t(asked)].ToUtf8().find(
                      "The disk that holds the program folder is full: 3 readings not stored yet"))
        << boxes.Texts()[std::size_t(asked)].ToUtf8();
    EXPECT_EQ("Tried again: 1 reading was stored; 2 readings are still not stored.\nThe disk that holds the program "
              "folder is full: 2 readings not stored yet can be kept neither in the working database nor in a file of "
              "their own, and would be lost.\nFree some space on the disk, then choose Retry to store them; choose "
              "Exit to end the program and lose them; or choose Cancel to go on, the readings still pending.",
              boxes.Texts().back().ToUtf8());
    app.ExitInstance();
    disk.SetFull(false);
    const std::vector<CString> texts = boxes.Texts();
    EXPECT_NE(std::find(texts.begin() + asked + 2, texts.end(),
                        CString(u"2 readings could not be stored in the working database nor in a file of their own: "
                                u"they are lost.\nThe disk that holds the program folder is full: free some space on "
                                u"the disk before the next test.")),
              texts.end());
    int stored = 0;
    for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
        stored += StoredRows(file);
    EXPECT_EQ(3, stored);
}

// The exit while another program holds the working file, on a disk whose
// last inode goes to the hidden file that their own file is made in, with
// none left for SQLite's journal beside it (the process's working folder on
// a disk with room): the question names the disk without inodes with what to
// do, and so does the box after Exit, which says the reading is lost.
TEST_F(PendingReadingTest, NoInodeForTheirOwnFileIsNamedAtTheExit)
{
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntilListening());
    SingleTest();
    OtherProgramWrites other(WorkingFile());
    SingleTest();
    DiskWithoutInodes disk(DiskWithoutInodes::Told::NoInodeFree, folder.Path().string());
    disk.SetInodes(false);
    const int asked = boxes.Count();
    boxes.Answer(IDEXIT);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_APP_EXIT));
    ASSERT_EQ(asked + 1, boxes.Count());
    EXPECT_EQ(
        CString(u"The working database is in use by another program, and the disk that holds the program folder "
                u"has no room for new files (no inode is free, though the disk may show free space): 1 reading "
                u"not stored yet can be kept neither in the working database nor in a file of its own, and would "
                u"be lost.\nClose that program (a database viewer, say) and delete files you no longer need from "
                u"that disk (every file takes an inode, whatever its size), then choose Retry to store it; choose "
                u"Exit to end the program and lose it; or choose Cancel to go on, the reading still pending.")
            .ToUtf8(),
        boxes.Texts().back().ToUtf8());
    app.ExitInstance();
    const std::vector<CString> texts = boxes.Texts();
    ASSERT_EQ(asked + 3, int(texts.size()));
    EXPECT_EQ(CString(u"1 reading could not be stored in the working database nor in a file of its own: it is lost.\n"
                      u"The disk that holds the program folder has no room for new files (no inode is free, though "
                      u"the disk may show free space): delete files you no longer need from that disk (every file "
                      u"takes an inode, whatever its size) before the next test.")
                  .ToUtf8(),
              texts[texts.size() - 2].ToUtf8());
    disk.SetInodes(true);
    EXPECT_EQ(std::vector<std::filesystem::path>{Profiles() / "KOLM_tmp.db"}, DatabaseFiles(Profiles()))
        << "nothing else made";
}

// Open Database while a reading waits that no row lists: the bar-code
// setting changed on a full disk empties the lists (their tests cannot be
// archived while a reading waits), and Cancel at the exit's question that
// the restart brings goes on with the reading pending, listed nowhere, the
// working file holding no test. Open Database asks first, and changes
// nothing while the reading cannot be stored; once there is room, Yes
// archives the reading and takes the file in.
TEST_F(PendingReadingTest, OpenDatabaseAsksFirstForAReadingNoRowLists)
{
    const std::string empty = (folder.Path() / "empty.db").string();
    RawSqlite(empty).Exec(CreateTestTableStatement().ToUtf8());
    FullDiskVfs disk;
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntilListening());
    disk.SetFull(true);
    SingleTest();
    const int asked = boxes.Count();
    boxes.Answer(IDCANCEL);
    {
        const ModalAnswers settings([](QWidget* dialog, int) {
            auto* window = static_cast<CDialog*>(dialog);
            auto* option = qobject_cast<QCheckBox*>(window->GetDlgItem(1189));
            auto* ok = qobject_cast<QAbstractButton*>(window->GetDlgItem(IDC_OK));
            if (option == nullptr || ok == nullptr)
                return UnexpectedModalWindow(dialog);
            option->setChecked(true);
            ok->click();
        });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SYSTEM_SETTING));
        ASSERT_TRUE(WaitUntil([&] { return boxes.Count() == asked + 1; }));
    }
    EXPECT_EQ(MB_RETRYEXITCANCEL, boxes.AskedBoxes().back().type & MB_TYPEMASK);
    ASSERT_TRUE(WaitUntil([&] { return !app.RestartRequested(); }));
    EXPECT_TRUE(app.GetMainWnd()->isVisible());
    EXPECT_EQ(0, Rows());
    EXPECT_EQ(1, view->GetDocument()->Pending().count);
    EXPECT_EQ(0, StoredRows(WorkingFile()));

    view->SetFileChooser([&](bool, const QString&) { return CString(empty); });
    boxes.Answer(IDYES);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    ASSERT_EQ(asked + 3, boxes.Count());
    EXPECT_EQ(ArchiveQuestionText(ArchiveQuestion::OpenDatabase), boxes.Texts()[std::size_t(asked + 1)]);
    EXPECT_EQ(0u, boxes.Texts().back().ToUtf8().find("1 reading is not stored in the working database yet"))
        << boxes.Texts().back().ToUtf8();
    EXPECT_EQ(1, view->GetDocument()->Pending().count);

    disk.SetFull(false);
    boxes.Answer(IDYES);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    ASSERT_EQ(asked + 4, boxes.Count());
    EXPECT_EQ(ArchiveQuestionText(ArchiveQuestion::OpenDatabase), boxes.Texts().back());
    EXPECT_EQ(0, view->GetDocument()->Pending().count);
    EXPECT_EQ(0, StoredRows(WorkingFile()));
    const std::vector<std::filesystem::path> files = DatabaseFiles(Profiles());
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(1, StoredRows(files.front().filename() == "KOLM_tmp.db" ? files.back() : files.front()));
}

// The texts about readings not stored say one reading in the singular and
// several in the plural, whatever became of them.
TEST(PendingReadingTexts, OneReadingAndSeveralInBothLanguages)
{
    const int savedEnglish = g_english;
    const CString file(u"/home/lab/profiles/20240517093005_pending.db");
    const struct {
        int english;
        int count;
        bool written;  // into a file of their own at the exit
        const char16_t* kept;
        const char16_t* status;
    } cases[] = {
        {1, 1, true,
         u"1 reading could not be stored in the working database and was saved in "
         u"\"profiles/20240517093005_pending.db\" instead (Open Database opens it).",
         u"1 reading not stored yet: the working database could not be read or written (the log file \"log.log\" tells "
         u"more)."},
        {1, 3, true,
         u"3 readings could not be stored in the working database and were saved in "
         u"\"profiles/20240517093005_pending.db\" instead (Open Database opens it).",
         u"3 readings not stored yet: the working database could not be read or written (the log file \"log.log\" "
         u"tells more)."},
        {1, 1, false, u"1 reading could not be stored in the working database nor in a file of its own: it is lost.",
         u"1 reading not stored yet: the working database could not be read or written (the log file \"log.log\" tells "
         u"more)."},
        {1, 2, false,
         u"2 readings could not be stored in the working database nor in a file of their own: they are lost.",
         u"2 readings not stored yet: the working database could not be read or written (the log file \"log.log\" "
         u"tells more)."},
        {0, 1, true,
         u"1条读数未能保存到工作数据库，已另存为“profiles/20240517093005_pending.db”（可用“打开数据库”打开）。",
         u"1条读数尚未保存：无法读取或写入工作数据库（详情见日志文件“log.log”）。"},
        {0, 2, false, u"2条读数未能保存到工作数据库，也未能另存为文件，已丢失。",
         u"2条读数尚未保存：无法读取或写入工作数据库（详情见日志文件“log.log”）。"},
    };
    for (const auto& c : cases) {
        g_english = c.english;
        SCOPED_TRACE(CString(c.kept).ToUtf8());
        EXPECT_EQ(CString(c.kept), PendingReadingsKeptText(c.count, c.written ? file : CString()));
        EXPECT_EQ(CString(c.status), PendingStatusText({c.count, RefusalCause()}));
    }
    // Lost at the exit with another program holding the working file: the
    // full disk that refused their own file is named, as it refuses the next test.
    const struct {
        int english;
        const char16_t* lost;
    } lostOnTwoCauses[] = {
        {1, u"1 reading could not be stored in the working database nor in a file of its own: it is lost.\nThe disk "
            u"that holds the program folder is full: free some space on the disk before the next test."},
        {0, u"1条读数未能保存到工作数据库，也未能另存为文件，已丢失。\n存放程序文件夹的磁盘已满：请在下次测试前释放磁盘"
            u"空间。"},
    };
    for (const auto& c : lostOnTwoCauses) {
        g_english = c.english;
        EXPECT_EQ(CString(c.lost).ToUtf8(),
                  PendingReadingsKeptText(1, CString(), RefusalCause::InUse, RefusalCause::NoRoom).ToUtf8());
    }
    // The exit's question: where no cause is named; after a Retry that
    // stored nothing, with the working file held by another program and no
    // room for their own file, after the exit stopped a test; after a Retry
    // that stored some but not all.
    const PendingAtExit retriedOnTwoCauses{1, RefusalCause::InUse, RefusalCause::NoRoom, 0, true};
    const struct {
        int english;
        PendingAtExit pending;
        const char16_t* question;
    } questions[] = {
        {1,
         {2, RefusalCause(), RefusalCause(), std::nullopt, false},
         u"The working database could not be read or written (the log file \"log.log\" tells more): 2 readings not "
         u"stored yet can be kept neither in the working database nor in a file of their own, and "
         u"would be lost.\nChoose Retry to try again to store them; choose Exit to end the program and lose them; or "
         u"choose Cancel to go on, the readings still pending."},
        {0,
         {2, RefusalCause(), RefusalCause(), std::nullopt, false},
         u"无法读取或写入工作数据库（详情见日志文件“log."
         u"log”）：2条尚未保存的读数既无法保存到工作数据库，也无法另存为文件，退出将使其丢失。\n选择“重试”再次尝试保存"
         u"；"
         u"选择“退出”将结束程序并丢失这些读数；选择“取消”则继续运行，读数仍待保存。"},
        {1, retriedOnTwoCauses,
         u"Tried again: the reading is still not stored.\nThe working database is in use by another program, and the "
         u"disk that holds the program folder is full: 1 reading not stored yet can be kept neither in the working "
         u"database nor in a file of its own, and would be lost.\nClose that program (a database viewer, say) and "
         u"free some space on the disk, then choose Retry to store it; choose Exit to end the program and lose it; or "
         u"choose Cancel to go on, the reading still pending (the test the exit stopped stays stopped)."},
        {0, retriedOnTwoCauses,
         u"已重试：读数仍未保存。\n工作数据库正被其它程序使用，且存放程序文件夹的磁盘已满：1条尚未保存的读数既无法保存"
         u"到工作数据库，也无法另存为文件，退出将使其丢失。\n请关闭该程序（例如数据库查看器）并释放磁盘空间后选择“重试”"
         u"以保存读数；选择“退出”将结束程序并丢失这些读数；选择“取消”则继续运行，读数仍待保存（退出时停止的测试不会重新"
         u"开始）。"},
        {1,
         {2, RefusalCause::NoRoom, RefusalCause::NoRoom, 1, false},
         u"Tried again: 1 reading was stored; 2 readings are still not stored.\nThe disk that holds the program folder "
         u"is full: 2 readings not stored yet can be kept neither in the working database nor in a file of their own, "
         u"and would be lost.\nFree some space on the disk, then choose Retry to store them; choose Exit to end the "
         u"program and lose them; or choose Cancel to go on, the readings still pending."},
        {1,
         {1, RefusalCause::NoRoom, RefusalCause::NoRoom, 2, false},
         u"Tried again: 2 readings were stored; 1 reading is still not stored.\nThe disk that holds the program folder "
         u"is full: 1 reading not stored yet can be kept neither in the working database nor in a file of its own, "
         u"and would be lost.\nFree some space on the disk, then choose Retry to store it; choose Exit to end the "
         u"program and lose it; or choose Cancel to go on, the reading still pending."},
        {0,
         {1, RefusalCause::NoRoom, RefusalCause::NoRoom, 2, false},
         u"已重试：2条读数已保存，1条读数仍未保存。\n存放程序文件夹的磁盘已满：1条尚未保存的读数既无法保存到工作数据库"
         u"，"
         u"也无法另存为文件，退出将使其丢失。\n请释放磁盘空间后选择“重试”以保存读数；选择“退出”将结束程序并丢失这些读数"
         u"；选择“取消”则继续运行，读数仍待保存。"},
        // One cause met twice is named once.
        {1,
         {1, RefusalCause::NoRoom, RefusalCause::NoRoom, std::nullopt, false},
         u"The disk that holds the program folder is full: 1 reading not stored yet can be kept neither in the working "
         u"database nor in a file of its own, and would be lost.\nFree some space on the disk, then choose Retry to "
         u"store it; choose Exit to end the program and lose it; or choose Cancel to go on, the reading still "
         u"pending."},
    };
    for (const auto& q : questions) {
        g_english = q.english;
        EXPECT_EQ(CString(q.question).ToUtf8(), PendingReadingsLostAtExitQuestion(q.pending).ToUtf8());
    }
    g_english = savedEnglish;
}

}  // namespace
