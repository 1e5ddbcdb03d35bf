// The view's commands in the program with the instrument simulator: the tool
// dialogs run with the listener stopped, the bar-code path, the database files,
// Delete Selected, record selection, the keyboard and the link-status timer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "control/KOLMDoc.h"
#include "dialogs/CDlgBarCode.h"
#include "dialogs/CDlgSystemSet.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ResourceModule.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "store/TestTableColumns.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/RawSqlite.h"

namespace {

SimInstrument Instrument(bool framed)
{
    SimInstrument s;
    s.speaksLegacy = !framed;
    s.speaksFramed = framed;
    s.measurementBody = DemoMeasurementBody();
    return s;
}

// Runs `action` on the next modal dialog once it shows.
void OnNextModal(const std::function<void(QWidget*)>& action)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

void Click(QWidget* dialog, UINT id)
{
    auto* button = qobject_cast<QAbstractButton*>(static_cast<CDialog*>(dialog)->GetDlgItem(id));
    ASSERT_NE(button, nullptr);
    button->click();
}

// Takes every name an archive made in the next `seconds` seconds could get,
// so the working database cannot be archived.
void TakeArchiveNames(const std::filesystem::path& profiles, int seconds)
{
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s <= seconds; ++s) {
        const std::time_t at = now + s;
        std::tm local{};
        localtime_r(&at, &local);
        char stem[32];
        std::strftime(stem, sizeof stem, "%Y%m%d%H%M%S", &local);
        for (int n = 0; n < 1000; ++n)
            ::close(::open((profiles / (std::string(stem) + (n > 0 ? "_" + std::to_string(n) : "") + ".db")).c_str(),
                           O_CREAT | O_WRONLY, 0644));
    }
}

class ViewCommandsTest : public ::testing::Test {
protected:
    explicit ViewCommandsTest(bool framed = false) : sim(Instrument(framed))
    {
        EnsureQtApp();
        saved = {g_barcodeMode, g_instrumentType, g_firmwareVersion};
        ::setenv("KOLM_SERIAL_SCAN", "0", 1);
        ::setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);
        Setting(u"COMPORT", CString::FromUtf8(sim.Path()));
        Setting(u"ISWIFI", framed ? u"1" : u"0");
    }
    ~ViewCommandsTest() override
    {
        app.ExitInstance();
        UseProgramResources();
        ::unsetenv("KOLM_SERIAL_SCAN");
        ::unsetenv("KOLM_SERIAL_PORTS");
        g_barcodeMode = saved[0];
        g_instrumentType = saved[1];
        g_firmwareVersion = saved[2];
    }

    std::string ConfigFile() const { return (folder.Path() / "kolm.cfg").string(); }
    std::filesystem::path Profiles() const { return folder.Path() / "profiles"; }
    void Setting(const char16_t* key, const CString& value)
    {
        WritePrivateProfileStringW(u"SETTING", key, value, CString::FromUtf8(ConfigFile()));
    }

    static bool WaitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
    QString StatusText() { return app.GetMainWnd()->GetStatusPane(1)->text(); }
    bool Enabled(UINT command)
    {
        app.GetMainWnd()->Commands().UpdateAll();
        return app.GetMainWnd()->Commands().Action(command)->isEnabled();
    }
    int Rows() { return view->m_dlgDataList.m_list->GetItemCount(); }
    TestControl& Control() { return view->GetTestControl(); }
    CKOLMDoc& Doc() { return *view->GetDocument(); }

    // Starts the program and waits until it listens to the instrument.
    void StartListening()
    {
        ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    }
    void SingleTest()
    {
        const int before = Rows();
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
        ASSERT_TRUE(WaitUntil([&] { return Rows() == before + 1; }));
        ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    }

    ProgramFolder folder{{"XYZ1NM.STD", "V2.STD", "libVENKEng.so"}};
    ScriptedMessageBox boxes;
    InstrumentSimulator sim;
    CKOLMApp app;
    CKOLMView* view = nullptr;
    std::array<int, 3> saved{};
};

TEST_F(ViewCommandsTest, ToolDialogsRunWithTheListenerStoppedAndRestartIt)
{
    StartListening();
    EXPECT_TRUE(Enabled(ID_CALIBRATION));
    EXPECT_TRUE(Enabled(ID_LUX_CALIBRATION));
    EXPECT_TRUE(Enabled(ID_SYSTEM_SETTING));
    EXPECT_FALSE(Enabled(ID_SAVE_DATABASE));  // no test yet

    // Each dialog: the listener is off and m_testing set while it shows; the
    // password dialog cancelled ends Calibration and Parameter Correct.
    for (UINT command : {ID_CALIBRATION, ID_UV_CALIBRATION, ID_PARAMETER_CORRECT, ID_LUX_CALIBRATION}) {
        bool listenerStopped = false;
        bool testing = false;
        OnNextModal([&](QWidget* dialog) {
            listenerStopped = Control().m_listenThreadRunning == 0;
            testing = Control().m_testing != 0;
            Click(dialog, IDC_CANCEL);
        });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(command)) << command;
        EXPECT_TRUE(listenerStopped) << command;
        EXPECT_TRUE(testing) << command;
        EXPECT_EQ(0, Control().m_testing.load()) << command;
        EXPECT_TRUE(WaitUntil([&] { return Control().m_listenThreadRunning == 1; })) << command;
    }
    // The listener still answers the instrument: a test runs as before.
    SingleTest();
    EXPECT_TRUE(Enabled(ID_SAVE_DATABASE));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ViewCommandsTest, SpaceStartsASingleTestAndSelectionWaitsForTheTest)
{
    StartListening();
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view, &shortcut);
    QApplication::sendEvent(view, &press);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    SingleTest();

    // Row 1 is the first test; while a test runs, a double click does nothing.
    const int firstId = Doc().Read([](const KOLMDocData& d) { return d.m_checkList.front().first; });
    Control().m_testing = 1;
    EXPECT_FALSE(Enabled(ID_DELETE_SELECTED));
    EXPECT_FALSE(Enabled(ID_OPEN_DATABASE));
    EXPECT_FALSE(Enabled(ID_SAVE_DATABASE));
    view->OnSelectRecord(1);
    EXPECT_NE(firstId, Doc().CurrentRecord().ID);
    Control().m_testing = 0;
    view->OnSelectRecord(1);
    EXPECT_EQ(firstId, Doc().CurrentRecord().ID);
    EXPECT_EQ(firstId, view->m_shownRecord.ID);
}

TEST_F(ViewCommandsTest, DeleteSelectedAndTheDatabaseFiles)
{
    StartListening();
    SingleTest();
    SingleTest();
    SingleTest();
    const std::string copy = (folder.Path() / "three.db").string();
    view->m_chooseFile = [&](bool save, const QString& filter) {
        EXPECT_TRUE(save);
        EXPECT_EQ(QStringLiteral("Database Files(*.db);;All Files(*.*)"), filter);
        return CString(copy);
    };
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    EXPECT_EQ("3", RawSqlite(copy).Value("select count(*) from kolm_test_data"));

    // Every row checked: empty lists and database.
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(Doc().Read([](const KOLMDocData& d) { return d.m_spectDataList.empty() && d.m_checkList.empty(); }));

    // The saved copy opened again: the (empty) working database is put aside,
    // the three tests come back into the lists and the panes.
    SingleTest();
    view->m_chooseFile = [&](bool save, const QString&) {
        EXPECT_FALSE(save);
        return CString(copy);
    };
    boxes.Answer(IDYES);  // the current record holds a test
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(3u, Doc().Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    int archived = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Profiles()))
        archived += entry.path().filename() != "KOLM_tmp.db" ? 1 : 0;
    EXPECT_EQ(1, archived);

    // A file that is no database: the message, the tests stay.
    const std::string junk = (folder.Path() / "junk.db").string();
    std::ofstream(junk) << "not a database";
    view->m_chooseFile = [&](bool, const QString&) { return CString(junk); };
    boxes.Answer(IDYES);
    boxes.Answer(IDOK);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(CString(u"Can't open this database file!"), boxes.Texts().back());
}

TEST_F(ViewCommandsTest, ABarCodeReachesTheStoredTest)
{
    Setting(u"ISBARCODE", u"1");
    StartListening();
    OnNextModal([](QWidget* dialog) {
        auto* barCode = dynamic_cast<CDlgBarCode*>(dialog);
        ASSERT_NE(barCode, nullptr);
        barCode->findChild<QLineEdit*>()->setText(QStringLiteral("SN-0042"));
        barCode->OnEnter();  // a single test: the dialog closes after the code
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    EXPECT_EQ(1, Rows());
    RawSqlite raw((Profiles() / "KOLM_tmp.db").string());
    EXPECT_EQ("SN-0042", raw.Value("select BarCode from kolm_test_data"));
    EXPECT_TRUE(WaitUntil([&] { return Control().m_listenThreadRunning == 1 && Control().m_testing == 0; }));
}

TEST_F(ViewCommandsTest, ChangingTheBarCodeOptionArchivesAndRestarts)
{
    StartListening();
    SingleTest();
    bool restarted = false;
    view->SetRestartHandler([&] { restarted = true; });
    // A current record from a file of another instrument does not decide the
    // layout the dialog speaks to the connected one.
    const InstrumentSnapshot connected = TakeInstrumentSnapshot();
    Doc().Edit([](KOLMDocData& d) {
        d.m_curSpectData.TypeCode = 23;
        d.m_curSpectData.Ver = 1001;
    });
    OnNextModal([&](QWidget* dialog) {
        auto* settings = dynamic_cast<CDlgSystemSet*>(dialog);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(connected.instrumentType, settings->m_typeCode);
        EXPECT_EQ(connected.firmwareVersion, settings->m_firmwareVersion);
        EXPECT_EQ(1, settings->m_linkReady);
        auto* option = qobject_cast<QCheckBox*>(static_cast<CDialog*>(dialog)->GetDlgItem(1189));
        ASSERT_NE(option, nullptr);
        option->setChecked(true);
        Click(dialog, IDC_OK);
        // A refused value keeps the dialog open: end the test instead of hanging.
        if (dialog->isVisible())
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SYSTEM_SETTING));
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().front().ToUtf8();
    EXPECT_TRUE(restarted);
    EXPECT_EQ(1, g_barcodeMode.load());
    EXPECT_EQ(CString(u"1"), GetPrivateProfileStringW(u"SETTING", u"ISBARCODE", u"", CString::FromUtf8(ConfigFile())));
    // The test is in an archive, the working database is empty.
    int archived = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Profiles()))
        archived += entry.path().filename() != "KOLM_tmp.db" ? 1 : 0;
    EXPECT_EQ(1, archived);
    EXPECT_EQ(0, Rows());

    // Switching back, in the restarted program's fresh working database,
    // while no archive can be made: its test stays there.
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    RawSqlite(working).Exec(CreateTestTableStatement().ToUtf8());
    CSpectDataInfo kept = Doc().CurrentRecord();
    ASSERT_EQ(1, Doc().SaveCurrentTest(kept));
    // Room for a slow machine: the archive is tried within seconds.
    TakeArchiveNames(Profiles(), 90);
    OnNextModal([&](QWidget* dialog) {
        auto* option = qobject_cast<QCheckBox*>(static_cast<CDialog*>(dialog)->GetDlgItem(1189));
        ASSERT_NE(option, nullptr);
        option->setChecked(false);
        Click(dialog, IDC_OK);
        if (dialog->isVisible())
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SYSTEM_SETTING));
    EXPECT_EQ(0, g_barcodeMode.load());
    EXPECT_EQ("1", RawSqlite(working).Value("select count(*) from kolm_test_data"));
}

class FramedViewTest : public ViewCommandsTest {
protected:
    FramedViewTest() : ViewCommandsTest(true) {}
};

TEST_F(FramedViewTest, LinkStatusReachesTheDialogBar)
{
    StartListening();
    CMyDlgBar* bar = app.GetMainWnd()->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    // The simulator reports -60 dBm and 80 %.
    ASSERT_TRUE(WaitUntil([&] { return bar->m_rssi == -60 && bar->m_battery == 80; }));
    EXPECT_EQ(0, bar->m_charging);
}

}  // namespace
