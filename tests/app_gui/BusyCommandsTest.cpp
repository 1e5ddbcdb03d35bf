// A command that does nothing shows nothing: the commands look refused
// exactly while they are, without waiting for the next idle pass (which
// these tests put an hour away), and a file dropped while the program waits
// is refused in sight. While the tests restored at start are loaded, the
// commands that change them are off and refused however they come.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "SimulatedProgramTest.h"
#include "control/KOLMDoc.h"
#include "control/TestControl.h"
#include "platform/ModulePath.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "store/TestDatabase.h"
#include "tests/support/CopiedTestRows.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/TestFileOfRecord.h"

namespace {

constexpr int kAnHour = 3600000;

class BusyCommandsTest : public ListeningProgramTest {
protected:
    BusyCommandsTest() : ListeningProgramTest(DemoInstrument()), savedInstrument(TheConnectedInstrument()) {}
    ~BusyCommandsTest() override { SetConnectedInstrument(savedInstrument); }

    // Starts the program with no idle pass of the commands in the test's time.
    void StartWithoutIdlePasses()
    {
        ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        app.GetMainWnd()->Commands().StartIdleUpdates(kAnHour);
        view = app.GetMainWnd()->GetActiveView();
    }
    // The view while the start-up load runs with a few tests listed; null before and after.
    CKOLMView* ViewWhileTheLoadRuns()
    {
        CMainFrame* frame = app.GetMainWnd();
        CKOLMView* shown = frame ? frame->GetActiveView() : nullptr;
        CKOLMDoc* doc = app.GetDocument();
        if (!shown || shown->IsInitialized() || !doc ||
            doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size() < 2; }))
            return nullptr;
        return shown;
    }
    // Whether the command looks enabled as it is shown now.
    bool Shown(UINT command) { return app.GetMainWnd()->Commands().Action(command)->isEnabled(); }
    TestControl& Control() { return view->GetTestControl(); }

    // A drop of `file` on the window; whether it was taken.
    bool Drop(const std::filesystem::path& file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        // Straight to the window's handler, as the windowing system's drag delivers them.
        QObject* frame = app.GetMainWnd();
        QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(true);
        frame->event(&move);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(true);
        frame->event(&drop);
        EXPECT_EQ(move.isAccepted(), drop.isAccepted()) << "the drag showed what the drop would do";
        return drop.isAccepted();
    }

    ConnectedInstrument savedInstrument;
};

// A test turns the test commands off and Stop Test on at once, and the end
// of its reading turns them back: Continuous Test, clicked then, starts. A
// test begun with the instrument's key does the same.
TEST_F(BusyCommandsTest, TheCommandsFollowTheTestsWithoutWaitingForAnIdlePass)
{
    StartWithoutIdlePasses();
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    ASSERT_TRUE(WaitUntil([&] { return Shown(ID_SINGLE_TEST) && Shown(ID_CONTINUOUS_TEST); }));
    EXPECT_FALSE(Shown(ID_STOP_TEST));
    CommandManager& commands = app.GetMainWnd()->Commands();
    // 2 s, one spectrum: each test lasts a while.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 2000000; });

    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "the instrument's key" : "Single Test");
        const int before = Rows();
        if (key)
            sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        else
            commands.Action(ID_SINGLE_TEST)->trigger();
        ASSERT_TRUE(WaitUntil([&] { return Control().Testing(); }));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(ID_CONTINUOUS_TEST) && Shown(ID_STOP_TEST); }))
            << "the commands did not follow the test";
        ASSERT_TRUE(WaitUntil([&] { return Rows() == before + 1; }));
        ASSERT_TRUE(WaitUntil([&] { return Control().CanStartTest(); }));
        ASSERT_TRUE(WaitUntil([&] { return Shown(ID_CONTINUOUS_TEST); })) << "the command stayed greyed";
    }

    sim.Configure([](SimInstrument& s) { s.integrationUs = 100000; });
    const int before = Rows();
    commands.Action(ID_CONTINUOUS_TEST)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Rows() >= before + 2; })) << "the click started nothing";
    EXPECT_TRUE(Shown(ID_STOP_TEST));
    EXPECT_FALSE(Shown(ID_SINGLE_TEST));
    commands.Action(ID_STOP_TEST)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !Control().TestRunning() && Shown(ID_SINGLE_TEST); }));
    EXPECT_FALSE(Shown(ID_STOP_TEST));
    EXPECT_EQ(0, boxes.Count());
}

// The first of the tests restored at start.
CSpectDataInfo FirstTest()
{
    CSpectDataInfo test;
    test.SysType = u"VENK-470";
    test.TypeCode = GetInstrumentType(test.SysType);
    test.Ver = 1220;
    test.WaveStart = 380;
    test.WaveEnd = 780;
    test.Lx = 1.0f;
    test.HasData = 1;
    return test;
}

// While the tests restored at start are loaded: Open Database and Product
// Mark are off at once and refused, a double click on a row selects nothing,
// and a test file dropped on the window is refused in sight. Once loaded, the
// same drop opens the file.
TEST_F(BusyCommandsTest, WhileTheStartUpLoadRunsChangingCommandsAndDropsAreRefused)
{
    FillWorkingDatabase(FirstTest(), 1000);
    const std::filesystem::path file = folder.Path() / "dropped.venk";
    {
        CSpectDataInfo dropped = FirstTest();
        std::memcpy(dropped.ModelBytes, "VENK-470", 8);
        dropped.Lx = 77.0f;
        WriteTestFileOf(dropped, file.string());
    }
    boxes.Answer(IDYES);  // restore the last test data
    // A dialog that a refused command opened anyway is counted and closed.
    ModalAnswers guard(CloseEachModalWindow);
    int probes = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        CKOLMView* shown = ViewWhileTheLoadRuns();
        if (!shown)
            return;
        ++probes;
        CKOLMDoc* doc = app.GetDocument();
        CommandManager& commands = app.GetMainWnd()->Commands();
        for (UINT command : {ID_OPEN_DATABASE, ID_PRODUCT_MARK}) {
            EXPECT_FALSE(commands.Action(command)->isEnabled()) << command << " looked enabled";
            EXPECT_FALSE(commands.Execute(command)) << command;
        }
        const int current = doc->CurrentRecord().ID;
        shown->OnSelectRecord(1);
        EXPECT_EQ(current, doc->CurrentRecord().ID) << "a double click selected a test";
        EXPECT_FALSE(Drop(file));
    });
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    app.GetMainWnd()->Commands().StartIdleUpdates(kAnHour);
    probe.start();
    view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntil([&] { return view->IsInitialized(); }));
    probe.stop();
    ASSERT_GT(probes, 0) << "no probe came during the load";
    EXPECT_EQ(0, guard.Shown());
    EXPECT_EQ(1000, Rows());
    EXPECT_EQ(1000, app.GetDocument()->CurrentRecord().ID);

    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    EXPECT_TRUE(Drop(file));
    EXPECT_EQ(77.0f, app.GetDocument()->CurrentRecord().Lx);
}

// File > Exit given while the tests restored at start are loaded (the
// window's events run meanwhile) waits for the load: the window stays until
// the load has ended, then closes, and the exit archives every test.
TEST_F(BusyCommandsTest, AnExitAskedDuringTheStartUpLoadWaitsForItsEnd)
{
    FillWorkingDatabase(FirstTest(), 1000);
    boxes.Answer(IDYES);  // restore the last test data
    bool asked = false;
    bool closedAtOnce = true;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (asked || !ViewWhileTheLoadRuns())
            return;
        asked = true;
        CMainFrame* frame = app.GetMainWnd();
        EXPECT_TRUE(frame->Commands().Execute(ID_APP_EXIT));
        closedAtOnce = !frame->isVisible();
    });
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    probe.start();
    view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntil([&] { return !app.GetMainWnd()->isVisible(); }));
    probe.stop();
    ASSERT_TRUE(asked) << "the exit came after the load";
    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(view->IsInitialized());
    EXPECT_EQ(1000, Rows());
    app.ExitInstance();
    int archived = 0;
    for (const std::filesystem::path& file : DatabaseFiles(folder.Path() / "profiles"))
        archived += std::stoi(RawSqlite(file.string()).Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(1000, archived);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "profiles" / "KOLM_tmp.db"));
}

}  // namespace
