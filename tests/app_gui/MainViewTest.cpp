#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <QPaintEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "control/KOLMDoc.h"
#include "panes/PaneLayout.h"
#include "platform/Archive.h"
#include "platform/CFile.h"
#include "platform/CodePage.h"
#include "platform/ModulePath.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"
#include "store/TestDatabase.h"
#include "tests/panes/PaintRecorder.h"
#include "tests/support/CopiedTestRows.h"
#include "tests/support/RawSqlite.h"

namespace {

// The panes the view hosts, in the order of their first arrangement.
const QStringList kHostedCaptions = {"Parameter", "Spectrogram", "Data List", "CIE",    "CRI",
                                     "CHROMA",    "TM30",        "SDCM",      "Flicker"};

// Runs `work` on a thread of its own, as the test thread does, while this
// thread processes events; false when it had not ended after 30 s.
bool RunOnWorker(const std::function<void()>& work)
{
    std::atomic<int> done{0};
    std::thread worker([&] {
        work();
        done = 1;
    });
    ProcessEventsUntil([&] { return done != 0; });
    worker.join();
    return done != 0;
}

QStringList Without(QStringList captions, const QString& caption)
{
    captions.removeAll(caption);
    return captions;
}

// A plain illuminance test whose illuminance tells the tests apart.
CSpectDataInfo Measurement(float lx, int typeCode = 0, const char16_t* model = u"VENK-470")
{
    CSpectDataInfo r;
    r.TypeCode = typeCode;
    r.SysType = model;
    r.Ver = 1220;
    r.Lx = lx;
    r.CCT = 5455.0f;
    r.TestDate = u"2024-05-17";
    r.TestTime = u"09:30:05";
    for (int i = 0; i <= 400; ++i)
        r.Spect1nmData[i] = 1.0f + 0.001f * float(i);
    r.SpectPeak = 1.4f;
    r.HasData = 1;
    return r;
}

QStringList Captions(QTabWidget* tabs)
{
    QStringList captions;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

class MainViewTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override
    {
        app.ExitInstance();
        UseProgramResources();
    }

    // Starts the program and waits for the view's first-showing set-up.
    CKOLMView* Start()
    {
        if (!app.InitInstance({}, "en_US.UTF-8"))
            return nullptr;
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        ProcessEventsUntil([&] { return view->IsInitialized(); });
        return view->IsInitialized() ? view : nullptr;
    }
    QTabWidget* FirstGroup(CKOLMView* view) { return view->PaneCtrl().TabWidgetOf(view->PaneCtrl().FirstTabGroup()); }
    bool Checked(UINT command)
    {
        CommandManager& commands = app.GetMainWnd()->Commands();
        commands.UpdateAll();
        return commands.Action(command)->isChecked();
    }

    ProgramFolder folder{kShippedFiles};
    ScriptedMessageBox boxes;
    CKOLMApp app;
};

TEST_F(MainViewTest, WithoutALayoutFileThePanesShareOneGroupInOrder)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    MultiPaneNode& root = view->PaneCtrl().Root();
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.splitFlag, 1);
    ASSERT_EQ(root.Child(0)->ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->splitFlag, 0);
    ASSERT_EQ(root.Child(0)->Child(0)->ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->Child(0)->splitFlag, 1);
    EXPECT_EQ(Captions(FirstGroup(view)), kHostedCaptions);
    for (UINT id : {ID_WINDOW_PARAMETER, ID_WINDOW_DATALIST})
        EXPECT_TRUE(Checked(id)) << id;
    // The trend pane is never created: its flag stays and its command adds nothing.
    view->OnWindowPane(ID_WINDOW_WAVE);
    view->OnWindowPane(ID_WINDOW_WAVE);
    EXPECT_EQ(Captions(FirstGroup(view)), kHostedCaptions);
    app.GetMainWnd()->Commands().UpdateAll();
    EXPECT_FALSE(app.GetMainWnd()->Commands().Action(ID_WINDOW_TCM)->isEnabled());
    EXPECT_FALSE(app.GetMainWnd()->Commands().Action(ID_WINDOW_ELECTRICAL)->isEnabled());
}

TEST_F(MainViewTest, ClosingATabClearsItsCheckAndTheCommandBringsItBackToTheFirstGroup)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    QTabWidget* tabs = FirstGroup(view);
    ASSERT_NE(tabs, nullptr);
    emit tabs->tabCloseRequested(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Captions(FirstGroup(view)), Without(kHostedCaptions, "Parameter"));
    EXPECT_FALSE(Checked(ID_WINDOW_PARAMETER));
    EXPECT_TRUE(Checked(ID_WINDOW_DATALIST));

    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_WINDOW_PARAMETER));
    EXPECT_EQ(Captions(FirstGroup(view)), Without(kHostedCaptions, "Parameter") << "Parameter");
    EXPECT_TRUE(Checked(ID_WINDOW_PARAMETER));
}

TEST_F(MainViewTest, HidingTheLastTabOfAGroupRemovesTheGroupAndEmptyParents)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    // Root side by side: a group with the parameter pane, and a pane holding
    // one pane holding a group with the data list.
    MultiPaneCtrl& ctrl = view->PaneCtrl();
    MultiPaneNode& root = ctrl.Root();
    root.Clear();
    root.splitFlag = 1;
    root.AddChild()->AddTab(view->PaneTabs()[0]);
    root.AddChild()->AddChild()->AddTab(view->PaneTabs()[2]);
    ctrl.Update();
    view->SyncPaneFlags();

    EXPECT_EQ(view->HidePane(2027), 1);
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->TabCount(), 1);
    EXPECT_EQ(view->HidePane(2027), 0);
    view->SyncPaneFlags();
    EXPECT_EQ(view->IsPaneShown(0), 1);
    EXPECT_EQ(view->IsPaneShown(2), 0);
}

TEST_F(MainViewTest, TheLayoutIsSavedAtTheEndAndRestoredAtTheNextStart)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_WINDOW_PARAMETER));
    app.ExitInstance();
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "VENK.layout"));

    view = Start();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Captions(FirstGroup(view)), Without(kHostedCaptions, "Parameter"));
    EXPECT_EQ(view->IsPaneShown(0), 0);
    EXPECT_FALSE(Checked(ID_WINDOW_PARAMETER));
}

TEST_F(MainViewTest, FirstShowingLoadsTheWorkingDatabaseWithEventsBetweenRuns)
{
    FillWorkingDatabase(Measurement(1.0f), 250);
    boxes.Answer(IDYES);  // restore the last test data

    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    CKOLMView* view = app.GetMainWnd()->GetActiveView();
    CKOLMDoc* doc = app.GetDocument();
    // A probe that notes how many tests are held whenever events get processed.
    std::vector<std::size_t> seen;
    std::function<void()> probe = [&] {
        seen.push_back(doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
        if (!view->IsInitialized())
            QTimer::singleShot(0, probe);
    };
    QTimer::singleShot(0, probe);
    ProcessEventsUntil([&] { return view->IsInitialized(); }, 60000);
    ASSERT_TRUE(view->IsInitialized());
    QCoreApplication::processEvents();

    std::vector<std::size_t> during;
    for (std::size_t n : seen)
        if (n > 0 && n < 250)
            during.push_back(n);
    EXPECT_EQ(during, (std::vector<std::size_t>{100, 200}));
    ASSERT_EQ(doc->Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }), 250u);
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 250);
    EXPECT_EQ(doc->CurrentRecord().Lx, 250.0f);
    EXPECT_EQ(doc->CurrentRecord().ID, 250);
    EXPECT_EQ(view->GetTestControl().MeterType(), 0);
    EXPECT_EQ(view->GetTestControl().MeterVersion(), 1220);
    // The parameter tree shows the last test.
    const QList<QTreeWidgetItem*> items =
        view->ParameterPane().m_tree->findItems(QStringLiteral("250"), Qt::MatchContains | Qt::MatchRecursive);
    EXPECT_FALSE(items.isEmpty());
    // The spectrum pane, once shown, shows it over the display range, scaled to its peak.
    QTabWidget* tabs = FirstGroup(view);
    tabs->setCurrentIndex(Captions(tabs).indexOf("Spectrogram"));
    EXPECT_NEAR(view->SpectrumPane().m_fullScale, 1.4f, 1e-5);
    EXPECT_EQ(view->SpectrumPane().m_rangeStart, 380);
    EXPECT_EQ(view->SpectrumPane().m_rangeEnd, 780);
    EXPECT_FALSE(view->SpectrumPane().m_curvePoints.empty());
}

// Delete Selected clicked while the tests restored at start are loaded is
// refused: every test stays.
TEST_F(MainViewTest, DeleteSelectedDuringTheStartUpLoadIsRefused)
{
    FillWorkingDatabase(Measurement(1.0f), 1000);
    boxes.Answer(IDYES);  // restore the last test data
    int clicks = 0;
    int clicksRun = 0;
    QTimer clicker;
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        CMainFrame* frame = app.GetMainWnd();
        CKOLMView* view = frame ? frame->GetActiveView() : nullptr;
        if (!view || view->IsInitialized() ||
            app.GetDocument()->Read([](const KOLMDocData& d) { return d.m_spectDataList.empty(); }))
            return;
        ++clicks;
        clicksRun += frame->Commands().Execute(ID_DELETE_SELECTED) ? 1 : 0;
    });
    clicker.start();
    CKOLMView* view = Start();
    clicker.stop();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(clicks, 0);
    EXPECT_EQ(0, clicksRun);
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 1000);
    EXPECT_EQ(app.GetDocument()->Read([](const KOLMDocData& d) { return d.m_checkList.size(); }), 1000u);
    RawSqlite raw((std::filesystem::path(CStringToUtf8(GetProfilesFolder())) / "KOLM_tmp.db").string());
    EXPECT_EQ("1000", raw.Value("select count(*) from kolm_test_data"));
}

TEST_F(MainViewTest, ARowThatCannotBeReadGetsNoRow)
{
    FillWorkingDatabase(Measurement(1.0f), 3);
    RawSqlite(CStringToUtf8(GetProfilesFolder() + CString(u"KOLM_tmp.db")))
        .Exec("update kolm_test_data set WaveStart=-5 where ID=2");
    boxes.Answer(IDYES);
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    CKOLMDoc* doc = app.GetDocument();
    const auto checkList = doc->Read([](const KOLMDocData& d) { return d.m_checkList; });
    ASSERT_EQ(checkList.size(), 2u);
    EXPECT_EQ(checkList[1].first, 3);
    ASSERT_EQ(view->DataListPane().m_list->GetItemCount(), 2);
    EXPECT_EQ(view->DataListPane().m_list->GetItemText(1, 0), CString(u"2"));
}

TEST_F(MainViewTest, ChartFullScale)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    CKOLMDoc& doc = *app.GetDocument();
    struct Case {
        const char* name;
        int multiSpect;
        std::vector<float> listPeaks;
        float current;
        float reference;
        float expected;
    };
    const Case cases[] = {
        {"multi: largest of the list", 1, {2.0f, 7.5f, 3.0f}, 9.0f, 9.0f, 7.5f},
        {"multi: empty list", 1, {}, 9.0f, 9.0f, 1.0f},
        {"multi: zero peaks", 1, {0.0f, 0.0f}, 9.0f, 9.0f, 1.0f},
        {"single: current above reference", 0, {50.0f}, 4.0f, 3.0f, 4.0f},
        {"single: reference above current", 0, {50.0f}, 4.0f, 6.0f, 6.0f},
        {"single: negative current", 0, {}, -8.0f, 2.0f, 2.0f},
        {"single: both zero", 0, {}, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        doc.Edit([&](KOLMDocData& d) {
            d.m_sysSetting.m_multiSpect = c.multiSpect;
            d.m_spectDataList.clear();
            for (float peak : c.listPeaks) {
                CSpectDataInfo r;
                r.SpectPeak = peak;
                d.m_spectDataList.push_back(r);
            }
            d.m_curSpectData.SpectPeak = c.current;
            d.m_refSpectData.SpectPeak = c.reference;
        });
        EXPECT_EQ(view->GetChartFullScale(), c.expected) << c.name;
    }
    doc.Edit([](KOLMDocData& d) { d.m_spectDataList.clear(); });
}

// A worker's refresh runs on the UI thread while the UI keeps processing events.
TEST_F(MainViewTest, RefreshFromAWorkerRunsOnTheUiThread)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    app.GetDocument()->Edit([](KOLMDocData& d) { d.m_curSpectData = Measurement(321.0f); });
    ASSERT_TRUE(RunOnWorker([&] {
        view->RefreshResultPanes();
        view->WaitUntilShown();
    }));
    EXPECT_FALSE(view->ParameterPane()
                     .m_tree->findItems(QStringLiteral("321"), Qt::MatchContains | Qt::MatchRecursive)
                     .isEmpty());
}

// After a test, a pane behind another tab or closed keeps what it showed; once
// shown it shows the test. A pane on screen shows each test at once.
TEST_F(MainViewTest, HiddenPanesShowTheTestOnceShown)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    CommandManager& commands = app.GetMainWnd()->Commands();
    const auto treeShows = [view](float lx) {
        const QString text = QStringLiteral("E(lx): %1").arg(double(lx), 0, 'f', 2);
        return !view->ParameterPane().m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    const auto activate = [this, view](const QString& caption) {
        QTabWidget* tabs = FirstGroup(view);
        tabs->setCurrentIndex(Captions(tabs).indexOf(caption));
        QCoreApplication::processEvents();
    };
    // The test thread's refresh after a test of illuminance lx.
    const auto runTest = [this, view](float lx) {
        app.GetDocument()->Edit([lx](KOLMDocData& d) {
            d.m_curSpectData = Measurement(lx);
            d.m_curSpectData.SpectPeak = lx / 100.0f;
        });
        EXPECT_TRUE(RunOnWorker([&] {
            view->RefreshResultPanes();
            view->WaitUntilShown();
        }));
    };
    struct Case {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"behind the data list", [&] { activate("Data List"); }, [&] { activate("Parameter"); }},
        {"closed and opened again", [&] { ASSERT_TRUE(commands.Execute(ID_WINDOW_PARAMETER)); },
         [&] {
             ASSERT_TRUE(commands.Execute(ID_WINDOW_PARAMETER));
             activate("Parameter");
         }},
        {"default layout restored", [&] { ASSERT_TRUE(commands.Execute(ID_WINDOW_PARAMETER)); },
         [&] {
             ASSERT_TRUE(commands.Execute(ID_DEFAULT_LAYOUT));
             QCoreApplication::processEvents();
         }},
    };
    float lx = 100.0f;
    runTest(lx);
    ASSERT_TRUE(treeShows(lx));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide();
        ASSERT_FALSE(view->ParameterPane().isVisible());
        runTest(lx + 1.0f);
        runTest(lx + 2.0f);
        EXPECT_TRUE(treeShows(lx));
        lx += 2.0f;
        c.show();
        ASSERT_TRUE(view->ParameterPane().isVisible());
        EXPECT_TRUE(treeShows(lx));
        EXPECT_FALSE(treeShows(lx - 1.0f));
        // On screen: the next test shows at once.
        lx += 1.0f;
        runTest(lx);
        EXPECT_TRUE(treeShows(lx));
    }
    // The spectrum pane, hidden all along, scales to the last test once shown.
    EXPECT_NE(view->SpectrumPane().m_fullScale, lx / 100.0f);
    activate("Spectrogram");
    EXPECT_FLOAT_EQ(view->SpectrumPane().m_fullScale, lx / 100.0f);
    EXPECT_FALSE(view->SpectrumPane().m_curvePoints.empty());
    runTest(lx + 1.0f);
    EXPECT_FLOAT_EQ(view->SpectrumPane().m_fullScale, (lx + 1.0f) / 100.0f);
}

// A reading shown with the data list on screen draws the new row and the row
// that lost the selection, nothing else of the pane: the rows follow the
// document's notices, and the panes' refresh leaves the list alone.
TEST_F(MainViewTest, AReadingDrawsOnlyItsRowOfTheDataList)
{
    FillWorkingDatabase(Measurement(1.0f), 60);
    boxes.Answer(IDYES);
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    QTabWidget* tabs = FirstGroup(view);
    tabs->setCurrentIndex(Captions(tabs).indexOf("Data List"));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const CDlgDataList& pane = view->DataListPane();
    const CXListCtrl& list = *pane.m_list;
    ASSERT_TRUE(list.isVisible());
    CKOLMDoc& doc = *app.GetDocument();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        PaintRecorder paints;
        // As the test thread does: stored and listed, then shown.
        ASSERT_TRUE(RunOnWorker([&] {
            CSpectDataInfo reading = Measurement(500.0f + float(k));
            doc.AddReading(reading);
            view->RefreshResultPanes();
            view->WaitUntilShown();
        }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const int last = list.GetItemCount() - 1;
        ASSERT_EQ(last, 60 + k);
        const auto rowRect = [&](int row) {
            return QRect(0, list.rowViewportPosition(row), list.viewport()->width(), list.rowHeight(row));
        };
        const QRegion drawn = paints.Region(list.viewport());
        EXPECT_TRUE((QRegion(rowRect(last)) - drawn).isEmpty()) << "the new row is drawn";
        EXPECT_TRUE((drawn - rowRect(last) - rowRect(last - 1)).isEmpty()) << "no other row is drawn";
        EXPECT_FALSE(paints.Painted(&pane)) << "the pane is not drawn again";
    }
}

// Started with an empty program folder of its own, the program makes its
// working database there and shows its panes.
// The data list follows the document whatever thread changes it: readings
// stored by a worker, files opened and tests deleted on the UI thread
// meanwhile, and a reading of another instrument type that puts the held tests
// aside. Once the UI thread has caught up, there is one row per record.
TEST_F(MainViewTest, TheDataListFollowsTheDocumentFromEveryThread)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    CKOLMDoc& doc = *app.GetDocument();
    auto rows = [&] { return view->DataListPane().m_list->GetItemCount(); };
    auto records = [&] { return int(doc.Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); })); };
    auto catchUp = [&] {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    std::atomic<int> done{0};
    std::thread worker([&] {
        for (int i = 0; i < 12; ++i) {
            CSpectDataInfo reading = Measurement(float(i));
            doc.AddReading(reading);
        }
        done = 1;
    });
    for (int i = 0; i < 3; ++i) {
        CSpectDataInfo file = Measurement(100.0f + float(i));
        std::memcpy(file.ModelBytes, "VENK-470", 8);
        const std::filesystem::path path = folder.Path() / ("opened" + std::to_string(i) + ".venk");
        {
            CFile out;
            ASSERT_TRUE(out.Open(CString::FromUtf8(path.string()), CFile::modeCreate | CFile::modeWrite));
            CArchive ar(&out, CArchive::store);
            file.Serialize(ar);
            ar.Close();
        }
        EXPECT_TRUE(view->OpenDocumentFile(CString::FromUtf8(path.string())));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ProcessEventsUntil([&] { return done != 0; });
    worker.join();
    catchUp();
    ASSERT_EQ(15, records());
    EXPECT_EQ(records(), rows());

    // Delete Selected of every other test.
    for (int row = 0; row < 15; ++row)
        view->OnCheckRecord(row, row % 2);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    catchUp();
    EXPECT_EQ(8, records());
    EXPECT_EQ(records(), rows());

    // A reading of another instrument type: the list starts again with it, under its own columns.
    std::thread([&] {
        CSpectDataInfo other = Measurement(7.0f, 600, u"KOLM-630");
        doc.AddReading(other);
    }).join();
    catchUp();
    EXPECT_EQ(1, records());
    EXPECT_EQ(1, rows());
    EXPECT_TRUE(view->DataListPane().ColumnsFitKind(TestKind{.typeCode = 600}));
}

TEST_F(MainViewTest, StartedOnAFreshFolderTheProgramMakesItsWorkingDatabase)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "profiles" / "KOLM_tmp.db"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Captions(FirstGroup(view)), kHostedCaptions);
    EXPECT_TRUE(FirstGroup(view)->isVisible());
    EXPECT_EQ(boxes.Count(), 0);
}

// With KOLM_SCREENSHOT_DIR set, the main window holding 40 tests is saved as
// pictures, one per tab of the first group, for a look by eye.
TEST_F(MainViewTest, Screenshot)
{
    const char* dir = std::getenv("KOLM_SCREENSHOT_DIR");
    if (!dir)
        GTEST_SKIP() << "KOLM_SCREENSHOT_DIR not set";
    FillWorkingDatabase(Measurement(1.0f), 40);
    boxes.Answer(IDYES);
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    app.GetMainWnd()->resize(1600, 1000);
    QTabWidget* tabs = FirstGroup(view);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QString name = tabs->tabText(i).replace(' ', '_');
        EXPECT_TRUE(app.GetMainWnd()->grab().save(QString::fromUtf8(dir) + "/view_" + name + ".png"));
    }
}

}  // namespace
