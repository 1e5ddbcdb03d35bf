// The view's commands in the program with the instrument simulator: the tool
// dialogs run with the listener stopped, the bar-code path, the database files,
// Delete Selected, record selection, the keyboard and the link-status timer.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include "SimulatedProgramTest.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "control/KOLMDoc.h"
#include "control/LinkLease.h"
#include "control/RecordCommands.h"
#include "dialogs/CDlgBarCode.h"
#include "dialogs/CDlgCalibration.h"
#include "dialogs/CDlgSystemSet.h"
#include "panes/CDlgSDCM.h"
#include "platform/Archive.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/CDialog.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "records/ArchiveQuestion.h"
#include "records/InstrumentType.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
#include "store/TestTableColumns.h"
#include "tests/support/DatabaseFiles.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/FullDiskVfs.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/OtherProgramWrites.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/RefusedArchives.h"
#include "tests/support/SyncCountingVfs.h"

namespace {

SimInstrument Instrument(bool framed)
{
    SimInstrument s;
    s.speaksLegacy = !framed;
    s.speaksFramed = framed;
    s.measurementBody = DemoMeasurementBody();
    return s;
}

void Click(QWidget* dialog, UINT id)
{
    auto* button = qobject_cast<QAbstractButton*>(static_cast<CDialog*>(dialog)->GetDlgItem(id));
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << id << " in " << ModalWindowName(dialog);
        return CloseModalWindow(dialog);
    }
    button->click();
}

class ViewCommandsTest : public ListeningProgramTest {
protected:
    explicit ViewCommandsTest(bool framed = false) : ListeningProgramTest(Instrument(framed))
    {
        savedBarcodeMode = g_barcodeMode;
        savedInstrument = TheConnectedInstrument();
        Setting(u"ISWIFI", framed ? u"1" : u"0");
    }
    ~ViewCommandsTest() override
    {
        g_barcodeMode = savedBarcodeMode;
        SetConnectedInstrument(savedInstrument);
    }

    std::string ConfigFile() const { return (folder.Path() / "kolm.cfg").string(); }
    std::filesystem::path Profiles() const { return folder.Path() / "profiles"; }
    void Setting(const char16_t* key, const CString& value)
    {
        WritePrivateProfileStringW(u"SETTING", key, value, CString::FromUtf8(ConfigFile()));
    }

    bool Enabled(UINT command)
    {
        app.GetMainWnd()->Commands().UpdateAll();
        return app.GetMainWnd()->Commands().Action(command)->isEnabled();
    }
    TestControl& Control() { return view->GetTestControl(); }
    // From here on each modal window that shows is answered by `answer`, by
    // what it is (until the next call): again while it stays open.
    void AnswerModals(std::function<void(QWidget* modal)> answer)
    {
        m_answers.reset();
        m_answers.emplace([answer = std::move(answer)](QWidget* modal, int) { answer(modal); });
    }
    CKOLMDoc& Doc() { return *view->GetDocument(); }

    int savedBarcodeMode = 0;
    ConnectedInstrument savedInstrument;
    std::optional<ModalAnswers> m_answers;
};

// Open Database, Save Database and Delete Selected with the working
// database's files: a suite of their own, which ctest runs beside the rest.
class ViewDatabaseTest : public ViewCommandsTest {};

TEST_F(ViewCommandsTest, ToolDialogsRunWithTheListenerStoppedAndRestartIt)
{
    StartListening();
    EXPECT_TRUE(Enabled(ID_CALIBRATION));
    EXPECT_TRUE(Enabled(ID_LUX_CALIBRATION));
    EXPECT_TRUE(Enabled(ID_SYSTEM_SETTING));
    EXPECT_FALSE(Enabled(ID_SAVE_DATABASE));  // no test yet

    // Each dialog holds the link: the listener is off and the test commands
    // too while it shows; the password dialog cancelled ends Calibration and
    // Parameter Correct. Product Mark holds it too, so the key starts no test.
    for (UINT command :
         {ID_CALIBRATION, ID_UV_CALIBRATION, ID_PARAMETER_CORRECT, ID_LUX_CALIBRATION, ID_PRODUCT_MARK}) {
        bool listenerStopped = false;
        bool busy = false;
        bool testOff = false;
        AnswerModals([&](QWidget* dialog) {
            listenerStopped = !Control().ListenerRunning();
            busy = Control().Busy() && !Control().Testing();
            testOff = !Enabled(ID_SINGLE_TEST) && !Enabled(ID_CONTINUOUS_TEST);
            Click(dialog, IDC_CANCEL);
        });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(command)) << command;
        EXPECT_TRUE(listenerStopped) << command;
        EXPECT_TRUE(busy) << command;
        EXPECT_TRUE(testOff) << command;
        EXPECT_FALSE(Control().Busy()) << command;
        EXPECT_TRUE(WaitUntil([&] { return Control().ListenerRunning(); })) << command;
    }
    // The listener still answers the instrument: a test runs as before.
    SingleTest();
    EXPECT_TRUE(Enabled(ID_SAVE_DATABASE));
    EXPECT_EQ(boxes.Count(), 0);
}

// After the password the calibration dialog opens on the link the command
// holds: the instrument goes into calibration mode with the listener off,
// out of it when the dialog closes, and the listener runs again.
TEST_F(ViewCommandsTest, CalibrationOpensOnTheHeldLinkAfterThePassword)
{
    StartListening();
    bool shown = false;
    bool listenerStopped = false;
    bool inCalibration = false;
    // The password dialog, then the calibration dialog.
    AnswerModals([&](QWidget* dialog) {
        if (!dynamic_cast<CDlgCalibration*>(dialog)) {
            static_cast<CDialog*>(dialog)->SetDlgItemText(IDC_LOGIN_PASSWORD, u"000000");
            Click(dialog, IDC_OK);
            return;
        }
        shown = true;
        listenerStopped = !Control().ListenerRunning();
        inCalibration = sim.Instrument().calibrationMode == 1;
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_CALIBRATION));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(listenerStopped);
    EXPECT_TRUE(inCalibration);
    EXPECT_EQ(0, sim.Instrument().calibrationMode);
    EXPECT_TRUE(WaitUntil([&] { return Control().ListenerRunning(); }));
    EXPECT_EQ(boxes.Count(), 0);
}

// A mark typed after a test is the mark of the tests to come: the test shown
// keeps the one it was taken with, on screen and in the database.
TEST_F(ViewCommandsTest, AMarkTypedAfterATestIsTheMarkOfTheNextTests)
{
    StartListening();
    Doc().Edit([](KOLMDocData& d) { d.m_markInfo.m_model = u"LED-7"; });
    SingleTest();
    AnswerModals([](QWidget* dialog) {
        auto* model = qobject_cast<QLineEdit*>(static_cast<CDialog*>(dialog)->GetDlgItem(1061));
        if (model == nullptr)
            return UnexpectedModalWindow(dialog);
        model->setText(QStringLiteral("LED-8"));
        Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_PRODUCT_MARK));
    EXPECT_EQ(CString(u"LED-8"), Doc().Read([](const KOLMDocData& d) { return d.m_markInfo.m_model; }));
    EXPECT_EQ(CString(u"LED-7"), Doc().CurrentRecord().Mark.m_model);
    EXPECT_EQ(CString(u"LED-7"), view->ShownRecord().Mark.m_model);

    SingleTest();
    EXPECT_EQ(CString(u"LED-8"), view->ShownRecord().Mark.m_model);
    RawSqlite raw(Doc().GetDatabasePath().ToUtf8());
    EXPECT_EQ("LED-7,LED-8",
              raw.Value("select group_concat(Model) from (select Model from kolm_test_data order by ID)"));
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
    ASSERT_TRUE(WaitUntilListening());
    SingleTest();

    // Row 1 is the first test; while a command holds the link, a double click does nothing.
    const int firstId = Doc().Read([](const KOLMDocData& d) { return d.m_checkList.front().first; });
    {
        const LinkLease lease(Control());
        ASSERT_TRUE(lease.Held());
        EXPECT_FALSE(Enabled(ID_DELETE_SELECTED));
        EXPECT_FALSE(Enabled(ID_OPEN_DATABASE));
        EXPECT_FALSE(Enabled(ID_SAVE_DATABASE));
        view->OnSelectRecord(1);
        EXPECT_NE(firstId, Doc().CurrentRecord().ID);
    }
    view->OnSelectRecord(1);
    EXPECT_EQ(firstId, Doc().CurrentRecord().ID);
    EXPECT_EQ(firstId, view->ShownRecord().ID);
}

TEST_F(ViewDatabaseTest, DeleteSelectedAndTheDatabaseFiles)
{
    StartListening();
    SingleTest();
    SingleTest();
    SingleTest();
    const std::string copy = (folder.Path() / "three.db").string();
    view->SetFileChooser([&](bool save, const QString& filter) {
        EXPECT_TRUE(save);
        EXPECT_EQ(QStringLiteral("Database Files(*.db);;All Files(*.*)"), filter);
        return CString(copy);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    EXPECT_EQ("3", RawSqlite(copy).Value("select count(*) from kolm_test_data"));

    // Every row checked: empty lists and database.
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    EXPECT_EQ(0, Rows());
    EXPECT_TRUE(Doc().Read([](const KOLMDocData& d) { return d.m_spectDataList.empty() && d.m_checkList.empty(); }));

    // The saved copy opened again: the (empty) working database is put aside,
    // the three tests come back into the lists and the panes.
    SingleTest();
    view->SetFileChooser([&](bool save, const QString&) {
        EXPECT_FALSE(save);
        return CString(copy);
    });
    boxes.Answer(IDYES);  // archive the tests listed
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(3u, Doc().Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    int archived = 0;
    for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
        archived += file.filename() != "KOLM_tmp.db" ? 1 : 0;
    EXPECT_EQ(1, archived);

    // A file that is no database: the message, the tests stay.
    const std::string junk = (folder.Path() / "junk.db").string();
    std::ofstream(junk) << "not a database";
    view->SetFileChooser([&](bool, const QString&) { return CString(junk); });
    boxes.Answer(IDYES);
    boxes.Answer(IDOK);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(CString(u"Can't open this database file!"), boxes.Texts().back());
}

// Open Database asks first only where taking in a database would archive
// tests: with none listed and the working file empty it asks nothing; a row
// of the working file the list does not show (it cannot be read), or a test
// listed, brings the question that says Yes archives them. No chooses no
// file and changes nothing.
TEST_F(ViewCommandsTest, OpenDatabaseAsksOnlyWhereTestsWouldBeArchived)
{
    StartListening();
    int chosen = 0;
    view->SetFileChooser([&](bool, const QString&) {
        ++chosen;
        return CString();
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_EQ(0, boxes.Count()) << "nothing to archive";
    EXPECT_EQ(1, chosen);

    // A copy of the test that cannot be read, then the test deleted: the
    // list is empty, the working file holds the copy.
    SingleTest();
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    {
        std::string columns;
        for (const TestTableColumn& column : TestTableColumns())
            if (column.kind != ColumnKind::Id)
                columns += (columns.empty() ? "" : ",") + column.name.ToUtf8();
        RawSqlite raw(working);
        raw.Exec("insert into kolm_test_data(" + columns + ") select " + columns + " from kolm_test_data where ID=1");
        raw.Exec("update kolm_test_data set WaveEnd=5000 where ID=2");
    }
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    ASSERT_EQ(0, Rows());
    ASSERT_EQ("1", RawSqlite(working).Value("select count(*) from kolm_test_data"));
    const CString question = ArchiveQuestionText(ArchiveQuestion::OpenDatabase);
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "a test listed" : "a row not listed");
        if (listed)
            SingleTest();
        const std::string rows = RawSqlite(working).Value("select count(*) from kolm_test_data");
        boxes.Answer(IDNO);
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
        ASSERT_EQ(1 + (listed ? 1 : 0), boxes.Count());
        const ScriptedMessageBox::Asked box = boxes.AskedBoxes().back();
        EXPECT_EQ(question, box.text);
        EXPECT_EQ(CString(u"Warning"), box.caption);
        EXPECT_EQ(UINT(MB_YESNO | MB_ICONWARNING), box.type);
        EXPECT_EQ(1, chosen) << "a file chosen after No";
        EXPECT_EQ(listed ? 1 : 0, Rows());
        EXPECT_EQ(rows, RawSqlite(working).Value("select count(*) from kolm_test_data"));
    }
}

// What the message pane shows once a status tip over it (a toolbar button's
// or a menu item's, as the pointer passes) has come and gone.
QString MessageAfterATip(CMainFrame* frame)
{
    frame->statusBar()->showMessage(QStringLiteral("Change the system settings"));
    frame->statusBar()->clearMessage();
    QLabel* pane = frame->GetStatusPane(0);
    return pane->isVisibleTo(frame) ? pane->text() : QString();
}

// A command's note in the status bar tells of the list as the command left
// it: a status tip gives it back while the list is unchanged, and never once
// a test or Delete Selected has changed the list.
TEST_F(ViewDatabaseTest, ACommandsNoteGoesOnceTheListChanges)
{
    StartListening();
    SingleTest();
    SingleTest();
    const std::string copy = (folder.Path() / "two.db").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(copy); });
    CMainFrame* frame = app.GetMainWnd();
    ASSERT_TRUE(frame->Commands().Execute(ID_SAVE_DATABASE));
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a test", [this] { SingleTest(); }},
        {"Delete Selected", [frame] { ASSERT_TRUE(frame->Commands().Execute(ID_DELETE_SELECTED)); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        boxes.Answer(IDYES);  // archive the tests listed
        ASSERT_TRUE(frame->Commands().Execute(ID_OPEN_DATABASE));
        ASSERT_EQ(2, Rows());
        const QString note = MessageAfterATip(frame);
        EXPECT_TRUE(note.endsWith(QStringLiteral("; 2 tests taken in from \"two.db\""))) << note.toStdString();
        EXPECT_EQ(note, MessageAfterATip(frame));
        c.change();
        ASSERT_NE(2, Rows());
        EXPECT_EQ(QStringLiteral("Ready"), MessageAfterATip(frame));
    }
}

// Open Database with more tests than a run of rows read at once: every
// readable test is listed, the rows of the lists before gone, and row i
// shows record i of the document.
TEST_F(ViewDatabaseTest, OpenDatabaseListsEveryReadableTestRowForRow)
{
    StartListening();
    SingleTest();
    const std::string copy = (folder.Path() / "many.db").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(copy); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    {
        std::string columns;
        for (const TestTableColumn& column : TestTableColumns())
            if (column.kind != ColumnKind::Id)
                columns += (columns.empty() ? "" : ",") + column.name.ToUtf8();
        RawSqlite raw(copy);
        raw.Exec("begin");
        for (int i = 1; i < 250; ++i)
            raw.Exec("insert into kolm_test_data(" + columns + ") select " + columns +
                     " from kolm_test_data where ID=1");
        raw.Exec("update kolm_test_data set Lx=ID");
        raw.Exec("update kolm_test_data set WaveEnd=5000 where ID=120");  // cannot be read
        raw.Exec("commit");
    }
    SingleTest();  // a second row in the lists before

    boxes.Answer(IDYES);  // archive the tests listed
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    // The operator is told what was taken in and what was left out.
    ASSERT_EQ(2, boxes.Count());
    EXPECT_EQ(CString::FromUtf8("Tests taken in from \"" + copy +
                                "\": 249.\nRows of its test table left out, as they cannot be read as tests: 1.\n"
                                "The file itself is unchanged."),
              boxes.Texts().back());
    const QString status = app.GetMainWnd()->GetStatusPane(0)->text();
    EXPECT_TRUE(status.contains(QStringLiteral("2 tests archived as"))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral("; 249 tests taken in from \"many.db\""))) << status.toStdString();

    const KOLMDocData data = Doc().Read([](const KOLMDocData& d) { return d; });
    ASSERT_EQ(249u, data.m_spectDataList.size());
    ASSERT_EQ(249u, data.m_checkList.size());
    ASSERT_EQ(249, Rows());
    // The illuminance column shows each record's own value (its ID here).
    const CXListCtrl& list = *view->DataListPane().m_list;
    int lxColumn = 0;
    while (lxColumn < list.GetColumnCount() && list.GetColumnHeading(lxColumn) != CString(u"E(lx)"))
        ++lxColumn;
    ASSERT_LT(lxColumn, list.GetColumnCount());
    for (int row = 0; row < 249; ++row) {
        const CSpectDataInfo& record = data.m_spectDataList[std::size_t(row)];
        const int id = row < 119 ? row + 1 : row + 2;
        ASSERT_EQ(id, record.ID) << "row " << row;
        ASSERT_EQ(float(id), record.Lx) << "row " << row;
        ASSERT_EQ(id, data.m_checkList[std::size_t(row)].first) << "row " << row;
        ASSERT_EQ(CString::FromUtf8(std::to_string(id) + ".00"), list.GetItemText(row, lxColumn)) << "row " << row;
        ASSERT_EQ(CString::FromUtf8(std::to_string(row + 1)), list.GetItemText(row, 0)) << "row " << row;
    }
    EXPECT_EQ(250, data.m_curSpectData.ID);
}

TEST_F(ViewCommandsTest, ABarCodeReachesTheStoredTest)
{
    Setting(u"ISBARCODE", u"1");
    StartListening();
    AnswerModals([](QWidget* dialog) {
        auto* barCode = dynamic_cast<CDlgBarCode*>(dialog);
        if (barCode == nullptr)
            return UnexpectedModalWindow(dialog);
        barCode->findChild<QLineEdit*>()->setText(QStringLiteral("SN-0042"));
        barCode->OnEnter();  // a single test: the dialog closes after the code
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    EXPECT_EQ(1, Rows());
    RawSqlite raw((Profiles() / "KOLM_tmp.db").string());
    EXPECT_EQ("SN-0042", raw.Value("select BarCode from kolm_test_data"));
    EXPECT_TRUE(WaitUntil([&] { return Control().ListenerRunning() && !Control().Busy(); }));
}

// A test file of the model and firmware given, written where the test can open it.
CString WriteModelTestFile(const std::filesystem::path& path, const char* model, int firmware)
{
    CSpectDataInfo record;
    std::memcpy(record.ModelBytes, model, std::strlen(model));
    record.SysType = CString::FromUtf8(model);
    record.TypeCode = GetInstrumentType(record.SysType);
    record.Ver = firmware;
    record.WaveStart = 380;
    record.WaveEnd = 780;
    record.Lx = 55.0f;
    std::vector<BYTE> bytes;
    CArchive ar(bytes, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CString::FromUtf8(path.string());
}

// Files of other instruments are opened; the dialogs still speak to the one
// connected, System Setting's chart options reach the spectrum pane at once,
// and the data list stays in step with the document after the operator kept
// the tests of another instrument.
TEST_F(ViewCommandsTest, OpenedFilesLeaveTheConnectedInstrumentAndTheListsInStep)
{
    StartListening();
    const ConnectedInstrument connected = TheConnectedInstrument();
    ASSERT_TRUE(connected.FirmwareKnown());
    ASSERT_EQ(901, connected.pointCount);

    // A multi-mode instrument's file at firmware 1219: 671 points, another layout.
    ASSERT_TRUE(view->OpenDocumentFile(WriteModelTestFile(folder.Path() / "other.venk", "VENK-470MU", 1219)));
    ASSERT_EQ(23, Doc().CurrentRecord().TypeCode);
    EXPECT_EQ(connected, TheConnectedInstrument());

    AnswerModals([&](QWidget* dialog) {
        auto* settings = dynamic_cast<CDlgSystemSet*>(dialog);
        if (settings == nullptr)
            return UnexpectedModalWindow(dialog);
        EXPECT_EQ(connected.typeCode, settings->m_typeCode);
        EXPECT_EQ(connected.firmwareVersion, settings->m_firmwareVersion);
        EXPECT_EQ(1, settings->m_linkReady) << "the settings were read in the instrument's own layout";
        for (UINT id : {1163u, 1195u, 1165u, 1166u}) {
            auto* check = qobject_cast<QCheckBox*>(static_cast<CDialog*>(dialog)->GetDlgItem(id));
            if (check == nullptr) {
                ADD_FAILURE() << "no check box " << id;
                return CloseModalWindow(dialog);
            }
            check->setChecked(id != 1163u);
        }
        Click(dialog, IDC_OK);
        if (dialog->isVisible())
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SYSTEM_SETTING));
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().front().ToUtf8();
    // The copies the chart and the printed report draw with.
    EXPECT_EQ(0, view->SpectrumPane().m_printColor);
    EXPECT_EQ(1, view->SpectrumPane().m_multiSpect);
    EXPECT_EQ(1, view->SpectrumPane().m_showRelative);
    EXPECT_EQ(1, view->SpectrumPane().m_showPpfRqe);
    // Taken at OK, the options are in the settings file already, as is the
    // product mark taken at its dialog's OK.
    const CString cfg = CString::FromUtf8(ConfigFile());
    EXPECT_EQ(CString(u"1"), GetPrivateProfileStringW(u"SETTING", u"MULTISPECT", u"", cfg));
    AnswerModals([&](QWidget* dialog) {
        auto* tester = qobject_cast<QLineEdit*>(static_cast<CDialog*>(dialog)->GetDlgItem(1065));
        if (tester == nullptr)
            return UnexpectedModalWindow(dialog);
        tester->setText(QStringLiteral("Operator 7"));
        Click(dialog, IDC_OK);
        if (dialog->isVisible())
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_PRODUCT_MARK));
    EXPECT_EQ(CString(u"Operator 7"), GetPrivateProfileStringW(u"MARK", u"OPERATOR", u"", cfg));

    // The instrument is lost and found again; the operator keeps the file's test.
    ASSERT_TRUE(WaitUntilListening());
    boxes.Answer(IDNO);
    ASSERT_NO_FATAL_FAILURE(LoseAndFindInstrument());
    ASSERT_EQ(1, boxes.Count());
    ASSERT_EQ(1, Rows());

    // A file of the connected instrument's type replaces the kept test.
    ASSERT_TRUE(view->OpenDocumentFile(WriteModelTestFile(folder.Path() / "same.venk", "VENK-470", 1220)));
    const size_t listed = Doc().Read([](const KOLMDocData& d) { return d.m_checkList.size(); });
    EXPECT_EQ(1u, listed);
    EXPECT_EQ(static_cast<int>(listed), Rows());
}

// The restart ends the program as at any exit (the caller then runs it again
// in place); the copy that starts next works as at any start.
TEST_F(ViewCommandsTest, ChangingTheBarCodeOptionArchivesAndRestarts)
{
    StartListening();
    SingleTest();
    // A current record from a file of another instrument does not decide the
    // layout the dialog speaks to the connected one.
    const ConnectedInstrument connected = TheConnectedInstrument();
    Doc().Edit([](KOLMDocData& d) {
        d.m_curSpectData.TypeCode = 23;
        d.m_curSpectData.Ver = 1001;
    });
    AnswerModals([&](QWidget* dialog) {
        auto* settings = dynamic_cast<CDlgSystemSet*>(dialog);
        if (settings == nullptr)
            return UnexpectedModalWindow(dialog);
        EXPECT_EQ(connected.typeCode, settings->m_typeCode);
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
    EXPECT_TRUE(app.RestartRequested());
    EXPECT_FALSE(app.GetMainWnd()->isVisible());
    EXPECT_EQ(1, g_barcodeMode.load());
    EXPECT_EQ(CString(u"1"), GetPrivateProfileStringW(u"SETTING", u"ISBARCODE", u"", CString::FromUtf8(ConfigFile())));
    EXPECT_EQ(0, Rows());
    // The test is in an archive; the working database is empty and has its table.
    const auto archives = [&] {
        std::vector<std::filesystem::path> found;
        for (const std::filesystem::path& file : DatabaseFiles(Profiles()))
            if (file.filename() != "KOLM_tmp.db")
                found.push_back(file);
        return found;
    };
    ASSERT_EQ(1u, archives().size());
    EXPECT_EQ("1", RawSqlite(archives()[0].string()).Value("select count(*) from kolm_test_data"));
    EXPECT_EQ("0", RawSqlite((Profiles() / "KOLM_tmp.db").string()).Value("select count(*) from kolm_test_data"));

    // The exit leaves the archive alone: no empty or broken file, and the
    // program folder is free for the next copy.
    app.ExitInstance();
    ASSERT_EQ(1u, archives().size());
    EXPECT_GT(std::filesystem::file_size(archives()[0]), 0u);
    EXPECT_FALSE(std::filesystem::exists(Profiles() / "KOLM_tmp.db"));
    std::ifstream log(folder.Path() / "log.log");
    const std::string logText((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(logText.find("no such table"), std::string::npos) << logText;

    // The next copy connects and takes tests, now with the bar-code column.
    StartListening();
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(CString(u"Barcode"), view->DataListPane().m_list->GetColumnHeading(1));
    EXPECT_EQ(1u, archives().size());

    // Switching back while no archive can be made: the test in this copy's
    // working database stays there.
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    CSpectDataInfo kept = Doc().CurrentRecord();
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, Doc().AddReading(kept));
    Doc().SetFileCalls(ArchivesRefused());
    AnswerModals([&](QWidget* dialog) {
        auto* option = qobject_cast<QCheckBox*>(static_cast<CDialog*>(dialog)->GetDlgItem(1189));
        if (option == nullptr)
            return UnexpectedModalWindow(dialog);
        option->setChecked(false);
        Click(dialog, IDC_OK);
        if (dialog->isVisible())
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SYSTEM_SETTING));
    EXPECT_EQ(0, g_barcodeMode.load());
    EXPECT_EQ("1", RawSqlite(working).Value("select count(*) from kolm_test_data"));
}

TEST_F(ViewCommandsTest, SaveAsWritesTheCurrentTestThatOpensAgain)
{
    StartListening();
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS));  // no test yet
    SingleTest();
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    {
        const LinkLease lease(Control());  // the link busy as during a test
        ASSERT_TRUE(lease.Held());
        EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS));
    }

    const std::string chosen = (folder.Path() / "lamp.venk").string();
    view->SetFileChooser([&](bool save, const QString& filter) {
        EXPECT_TRUE(save);
        EXPECT_EQ(QStringLiteral("文件 (*.venk *.vnk)"), filter);
        return CString(chosen);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_SAVE_AS));
    EXPECT_EQ(0, boxes.Count());
    const CSpectDataInfo saved = Doc().CurrentRecord();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    ASSERT_TRUE(view->OpenDocumentFile(CString(chosen)));
    EXPECT_EQ(2, Rows());
    const CSpectDataInfo opened = Doc().CurrentRecord();
    EXPECT_EQ(saved.Lx, opened.Lx);
    EXPECT_EQ(saved.CCT, opened.CCT);
    EXPECT_EQ(saved.TestTime, opened.TestTime);

    // A file that cannot be written: the message names it.
    const std::string unwritable = (folder.Path() / "missing" / "lamp.venk").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(unwritable); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_SAVE_AS));
    ASSERT_EQ(1, boxes.Count());
    EXPECT_EQ(CString(u"Can't save this test file!\n") + CString(unwritable), boxes.Texts()[0]);

    // Save Database without a working database asks for no file name.
    std::filesystem::rename(Profiles() / "KOLM_tmp.db", folder.Path() / "aside.db");
    bool asked = false;
    view->SetFileChooser([&](bool, const QString&) {
        asked = true;
        return CString();
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    EXPECT_FALSE(asked);
    std::filesystem::rename(folder.Path() / "aside.db", Profiles() / "KOLM_tmp.db");
}

// The entries of the File menu's recent-file list, as shown ("&1 path").
QStringList RecentEntries(CMainFrame& frame)
{
    QStringList entries;
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->isEnabled() && action->text().startsWith('&') &&
                action->text().size() > 2 && action->text()[1].isDigit())
                entries << action->text();
    entries.sort();
    return entries;
}

// A document file opened or saved enters the Recent File list (a database
// does not), which the next start shows again; an entry whose file is gone
// leaves it with a message.
TEST_F(ViewCommandsTest, TheRecentFileListAcrossARestart)
{
    StartListening();
    SingleTest();
    const std::string database = (folder.Path() / "lamps.db").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(database); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    EXPECT_TRUE(std::filesystem::exists(database));
    EXPECT_TRUE(RecentEntries(*app.GetMainWnd()).isEmpty()) << "databases are no documents";

    const std::string first = (folder.Path() / "first.venk").string();
    const std::string second = (folder.Path() / "second.venk").string();
    for (const std::string& file : {first, second}) {
        view->SetFileChooser([&](bool, const QString&) { return CString(file); });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_SAVE_AS));
    }
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(RecentEntries(*app.GetMainWnd()),
              QStringList({"&1 " + QString::fromStdString(second), "&2 " + QString::fromStdString(first)}));

    // The next start shows the same list. File Open's dialog starts in the
    // program folder again, and the file it opens moves to the front.
    app.ExitInstance();
    StartListening();
    const QString firstEntry = QString::fromStdString(first), secondEntry = QString::fromStdString(second);
    EXPECT_EQ(RecentEntries(*app.GetMainWnd()), QStringList({"&1 " + secondEntry, "&2 " + firstEntry}));
    const int before = Rows();
    QString shownFolder;
    AnswerModals([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return UnexpectedModalWindow(modal);
        shownFolder = dialog->directory().canonicalPath();
        ChooseInFileDialog(dialog, firstEntry);
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_FILE_OPEN));
    EXPECT_EQ(shownFolder, QDir(QString::fromStdString(folder.Path().string())).canonicalPath());
    EXPECT_TRUE(WaitUntil([&] { return Rows() == before + 1; }));
    EXPECT_EQ(RecentEntries(*app.GetMainWnd()), QStringList({"&1 " + firstEntry, "&2 " + secondEntry}));

    // Choosing an entry opens its file.
    app.OpenRecentFile(1);
    EXPECT_TRUE(WaitUntil([&] { return Rows() == before + 2; }));
    EXPECT_EQ(0, boxes.Count()) << boxes.Texts().front().ToUtf8();
    EXPECT_EQ(RecentEntries(*app.GetMainWnd()), QStringList({"&1 " + secondEntry, "&2 " + firstEntry}));

    std::filesystem::remove(second);
    app.OpenRecentFile(0);
    ASSERT_EQ(1, boxes.Count());
    EXPECT_NE(-1, boxes.Texts()[0].Find(CString(second))) << boxes.Texts()[0].ToUtf8();
    EXPECT_EQ(before + 2, Rows());
    EXPECT_EQ(RecentEntries(*app.GetMainWnd()), QStringList({"&1 " + firstEntry}));
    std::ifstream list(folder.Path() / "recent.lst");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), first + "\n") << "kept at once";
}

// Every command and message that changes the document, the lists or the
// instrument, or that would start another wait of its own.
constexpr UINT kRefusedWhileBusy[] = {
    ID_FILE_OPEN,
    ID_OPEN_DATABASE,
    ID_DELETE_SELECTED,
    ID_SYSTEM_SETTING,
    ID_PRODUCT_MARK,
    ID_SDCM_CHROMA_EDITER,
    ID_SINGLE_TEST,
    ID_CONTINUOUS_TEST,
    ID_PARAMETER_CORRECT,
    ID_CALIBRATION,
    ID_UV_CALIBRATION,
    ID_LUX_CALIBRATION,
    ID_SAVE_DATABASE,
    ID_EXPORT_EXCEL,
    ID_SAVE_SPECT_DATA,
    ID_SAVE_SPECT_DATA_5NM,
    // The dialog bar's Set and a recent file's entry.
    IDC_SET_INTEGRATION,
    ID_FILE_MRU_FILE1,
};

class BusyViewTest : public ViewCommandsTest {
protected:
    ~BusyViewTest() override { SyncCountingVfs::OnDiskStep(nullptr); }

    std::string WorkingDatabase() const { return (Profiles() / "KOLM_tmp.db").string(); }
    std::string Count(const std::string& db) { return RawSqlite(db).Value("select count(*) from kolm_test_data"); }

    // After one test: a copy of the working database holding `count` tests,
    // which then replaces the working database (its rows listed).
    void OpenDatabaseOf(int count, const std::string& copy)
    {
        SingleTest();
        view->SetFileChooser([&](bool, const QString&) { return CString(copy); });
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
        {
            std::string columns;
            for (const TestTableColumn& column : TestTableColumns())
                if (column.kind != ColumnKind::Id)
                    columns += (columns.empty() ? "" : ",") + column.name.ToUtf8();
            RawSqlite raw(copy);
            raw.Exec("begin");
            for (int i = 1; i < count; ++i)
                raw.Exec("insert into kolm_test_data(" + columns + ") select " + columns +
                         " from kolm_test_data where ID=1");
            raw.Exec("commit");
        }
        boxes.Answer(IDYES);  // archive the tests listed
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
        ASSERT_EQ(count, Rows());
        ASSERT_EQ(std::to_string(count), Count(WorkingDatabase()));
    }

    // Runs `command` (the spectral CSV export into `csv`, or Open Database
    // of the working database itself, which reloads it) and `probe` once
    // from the first event pass inside it; false when the command ended
    // before any event pass.
    bool ProbeInside(UINT command, const std::string& csv, const std::function<void()>& probe)
    {
        view->SetFileChooser(
            [&](bool, const QString&) { return CString(command == ID_OPEN_DATABASE ? WorkingDatabase() : csv); });
        if (command == ID_OPEN_DATABASE)
            boxes.Answer(IDYES);
        bool inside = true;
        bool probed = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!inside)
                return;
            probed = true;
            probe();
        });
        timer.start(0);
        EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(command));
        inside = false;
        return probed;
    }

    // The program's disk steps, for a test that holds one.
    std::optional<SyncCountingVfs> diskSteps;
};

// The spectral export, and the refusals while the window waits: suites of
// their own, which ctest runs beside the rest.
class BusyExportTest : public BusyViewTest {};
class BusyRefusalTest : public BusyViewTest {};

// A Delete Selected click queued after Open Database's OK lands in the
// reload: it is refused, and the database opened keeps every test.
TEST_F(BusyViewTest, DeleteSelectedDuringOpenDatabaseIsRefused)
{
    StartListening();
    const std::string copy = (folder.Path() / "many.db").string();
    OpenDatabaseOf(1500, copy);
    SingleTest();  // the lists before hold other tests, all checked

    int clicksInside = 0;
    int clicksRun = 0;
    bool reloading = false;
    QTimer clicks;
    clicks.setInterval(10);
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        if (!reloading)
            return;
        ++clicksInside;
        EXPECT_FALSE(Enabled(ID_DELETE_SELECTED));
        clicksRun += app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED) ? 1 : 0;
    });
    view->SetFileChooser([&](bool, const QString&) {
        reloading = true;
        clicks.start();
        return CString(copy);
    });
    boxes.Answer(IDYES);
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    reloading = false;
    ASSERT_GT(clicksInside, 0) << "no click landed inside the reload";
    EXPECT_EQ(0, clicksRun);

    EXPECT_EQ("1500", Count(WorkingDatabase()));
    EXPECT_EQ(1500, Rows());
    EXPECT_EQ(1500u, Doc().Read([](const KOLMDocData& d) { return d.m_spectDataList.size(); }));
    EXPECT_EQ(1500u, Doc().Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));
    EXPECT_TRUE(Enabled(ID_DELETE_SELECTED));
}

// Save Database and Open Database copy the whole file on a worker: the
// window answers meanwhile and refuses what would change the document.
TEST_F(BusyRefusalTest, DatabaseCopiesRunOnAWorkerWhileTheWindowAnswers)
{
    StartListening();
    SingleTest();
    std::atomic<bool> copying{false};
    std::atomic<bool> answered{false};
    // The copy is flushed only once the window has answered during it: a
    // copy made on the window's thread would wait here until the ceiling.
    ReplaceFileCalls calls = SystemReplaceFileCalls();
    calls.syncFile = [&](int fd) {
        copying = true;
        for (int waited = 0; waited < 3000 && !answered; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return SystemReplaceFileCalls().syncFile(fd);
    };
    Doc().SetFileCalls(calls);
    int inside = 0;
    int run = 0;
    QTimer clicks;
    clicks.setInterval(5);
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        if (!copying || answered)
            return;
        ++inside;
        EXPECT_FALSE(Enabled(ID_DELETE_SELECTED));
        run += app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED) ? 1 : 0;
        answered = true;
    });
    clicks.start();
    const std::string copy = (folder.Path() / "copy.db").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(copy); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    EXPECT_TRUE(answered) << "Save Database";
    EXPECT_EQ("1", Count(copy));

    copying = false;
    answered = false;
    boxes.Answer(IDYES);  // archive the tests listed
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    EXPECT_TRUE(answered) << "Open Database";
    clicks.stop();
    Doc().SetFileCalls(SystemReplaceFileCalls());
    EXPECT_EQ(2, inside);
    EXPECT_EQ(0, run);
    EXPECT_EQ(1, Rows());
    EXPECT_EQ("1", Count(WorkingDatabase()));
}

// Delete Selected, a test command and Open Database reached during the
// spectral CSV export are off and refused; the file holds every test.
TEST_F(BusyExportTest, ChangingCommandsDuringTheSpectralExportAreRefused)
{
    StartListening();
    OpenDatabaseOf(400, (folder.Path() / "many.db").string());
    const std::string csv = (folder.Path() / "spect.csv").string();
    ModalAnswers guard(CloseEachModalWindow);
    const int testsBefore = Rows();
    const bool probed = ProbeInside(ID_SAVE_SPECT_DATA, csv, [&] {
        for (UINT command : {ID_DELETE_SELECTED, ID_SINGLE_TEST, ID_OPEN_DATABASE}) {
            EXPECT_FALSE(Enabled(command)) << command;
            EXPECT_FALSE(app.GetMainWnd()->Commands().Execute(command)) << command;
        }
    });
    ASSERT_TRUE(probed) << "the export ended before any event pass";
    EXPECT_EQ(0, guard.Shown());
    EXPECT_EQ(testsBefore, Rows());
    EXPECT_EQ("400", Count(WorkingDatabase()));

    // UTF-16 text: every line has one cell per test, none of them empty.
    std::ifstream in(csv, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 2u);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 400);
    const QStringList numbers = lines[0].split(QLatin1Char(','));
    ASSERT_EQ(401, numbers.size());
    EXPECT_EQ(QStringLiteral("400"), numbers.back());
    // The spectrum's lines, labelled "380nm" and so on.
    const QRegularExpression wavelength(QStringLiteral("^\\d+nm$"));
    int spectrumLines = 0;
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char(','));
        if (!wavelength.match(cells[0]).hasMatch())
            continue;
        ++spectrumLines;
        ASSERT_EQ(401, cells.size()) << line.left(40).toStdString();
        for (int c = 1; c < cells.size(); ++c)
            ASSERT_FALSE(cells[c].isEmpty()) << cells[0].toStdString() << " test " << c;
    }
    EXPECT_GT(spectrumLines, 300);
}

// While the working database is reloaded or exported, every command of the
// table is off (greyed, the dialog bar's button and the SDCM pane's popup
// item too) and refused however it comes (menu, key, the data list, the
// dialog bar, a file opened from outside the menus or the recent list), and
// on again after; the commands that only read run meanwhile. A recent file
// refused stays in the list.
TEST_F(BusyRefusalTest, WhileBusyEveryChangingCommandIsOffAndRefusedAndReadersRun)
{
    StartListening();
    OpenDatabaseOf(300, (folder.Path() / "many.db").string());
    const CString testFile = WriteModelTestFile(folder.Path() / "opened.venk", "VENK-470", 1220);
    app.AddToRecentFileList(testFile);
    const QStringList recent = RecentEntries(*app.GetMainWnd());
    ASSERT_EQ(recent, QStringList({"&1 " + QString::fromStdString(testFile.ToUtf8())}));
    CMyDlgBar* bar = app.GetMainWnd()->GetDialogBar();
    ASSERT_NE(bar, nullptr);
    auto* setButton = FindControlAs<QPushButton>(bar, IDC_SET_INTEGRATION);
    ASSERT_TRUE(WaitUntil([&] { return !Control().Busy(); }));
    ASSERT_TRUE(Enabled(IDC_SET_INTEGRATION));
    ASSERT_TRUE(setButton->isEnabled()) << "the button follows its command";
    const std::string csv = (folder.Path() / "spect.csv").string();
    view->DataListPane().m_list->ClickCheckbox(1, 0);  // the second test unticked

    for (UINT busyCommand : {ID_SAVE_SPECT_DATA, ID_OPEN_DATABASE}) {
        std::vector<bool> before;
        for (UINT command : kRefusedWhileBusy)
            before.push_back(Enabled(command));
        const int rowsBefore = Rows();
        const int currentId = Doc().CurrentRecord().ID;
        const float integration = Control().IntegrationTime();
        ModalAnswers guard(CloseEachModalWindow);
        const bool probed = ProbeInside(busyCommand, csv, [&] {
            for (UINT command : kRefusedWhileBusy) {
                EXPECT_FALSE(Enabled(command)) << command;
                EXPECT_FALSE(app.GetMainWnd()->Commands().Execute(command)) << command;
            }
            // The keys of Single Test and Product Mark.
            view->setFocus();
            for (const auto& [key, modifiers] :
                 {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_M, Qt::ControlModifier}}) {
                QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QApplication::sendEvent(view, &shortcut);
                QApplication::sendEvent(view, &press);
            }
            EXPECT_FALSE(Control().Testing());
            // The data list: a double click and a box.
            view->OnSelectRecord(2);
            CXListCtrl& list = *view->DataListPane().m_list;
            if (busyCommand == ID_SAVE_SPECT_DATA) {
                list.ClickCheckbox(0, 0);
                EXPECT_EQ(1, list.GetCheckbox(0, 0)) << "the box goes back";
                list.ClickHeader(0);
                EXPECT_EQ(1, list.GetCheckbox(0, 0));
                EXPECT_EQ(0, list.GetCheckbox(1, 0));
                EXPECT_EQ(1, list.GetCheckbox(2, 0));
            }
            // A file opened from the recent list or dropped.
            EXPECT_FALSE(view->OpenDocumentFile(testFile));
            app.OpenRecentFile(0);
            EXPECT_EQ(RecentEntries(*app.GetMainWnd()), QStringList{}) << "the entry is greyed";
            // The dialog bar's integration time.
            FindControlAs<QCheckBox>(bar, IDC_AUTO_INTEGRATION)->setChecked(false);
            FindControlAs<QLineEdit>(bar, IDC_INTEGRATION_TIME)->setText(QStringLiteral("123"));
            EXPECT_FALSE(setButton->isEnabled());
            setButton->click();
            bar->OnSetButtonClicked();
            // The SDCM pane's popup command.
            std::unique_ptr<QMenu> popup(view->findChild<CDlgSDCM*>()->CreatePopupMenu());
            EXPECT_FALSE(popup->actions().front()->isEnabled());
            popup->actions().front()->trigger();
            // A pane command only shows and hides: it runs.
            EXPECT_TRUE(Enabled(ID_WINDOW_CIE));
            EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));
            EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(ID_WINDOW_CIE));
            EXPECT_FALSE(view->IsPaneShown(3));
            EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(ID_WINDOW_CIE));
            EXPECT_TRUE(view->IsPaneShown(3));
        });
        ASSERT_TRUE(probed) << busyCommand;
        EXPECT_EQ(0, guard.Shown()) << busyCommand;
        EXPECT_FALSE(Control().Testing()) << busyCommand;
        EXPECT_EQ(rowsBefore, Rows()) << busyCommand;
        EXPECT_EQ("300", Count(WorkingDatabase())) << busyCommand;
        EXPECT_EQ(integration, Control().IntegrationTime()) << busyCommand;
        // The boxes show the document's marks: only the second test unticked
        // (the reload ticks every test it lists).
        const KOLMDocData data = Doc().Read([](const KOLMDocData& d) { return d; });
        ASSERT_EQ(std::size_t(Rows()), data.m_checkList.size());
        for (int row = 0; row < Rows(); ++row) {
            EXPECT_EQ(row == 1 && busyCommand == ID_SAVE_SPECT_DATA ? 0 : 1, data.m_checkList[std::size_t(row)].second)
                << row;
            EXPECT_EQ(data.m_checkList[std::size_t(row)].second, view->DataListPane().m_list->GetCheckbox(row, 0))
                << row;
        }
        if (busyCommand == ID_SAVE_SPECT_DATA) {
            EXPECT_EQ(currentId, Doc().CurrentRecord().ID);
        }
        for (std::size_t i = 0; i < std::size(kRefusedWhileBusy); ++i)
            EXPECT_EQ(before[i], Enabled(kRefusedWhileBusy[i])) << kRefusedWhileBusy[i];
        EXPECT_TRUE(setButton->isEnabled()) << busyCommand;
        EXPECT_EQ(RecentEntries(*app.GetMainWnd()), recent) << busyCommand << ": a refusal is no failed open";
    }
    std::ifstream list(folder.Path() / "recent.lst");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), testFile.ToUtf8() + "\n");
    // The same key starts a test once the wait is over.
    view->setFocus();
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(view, &shortcut);
    QApplication::sendEvent(view, &press);
    EXPECT_TRUE(WaitUntil([&] { return Rows() == 301; }));
    // The popup's command runs too, once the test is over.
    ASSERT_TRUE(WaitUntil([&] { return Control().ListenerRunning() && !Control().Busy(); }));
    {
        ModalAnswers guard(CloseEachModalWindow);
        std::unique_ptr<QMenu> popup(view->findChild<CDlgSDCM*>()->CreatePopupMenu());
        EXPECT_TRUE(popup->actions().front()->isEnabled());
        popup->actions().front()->trigger();
        EXPECT_EQ(1, guard.Shown());
    }
}

// The instrument's key pressed during the export starts no test until the
// export is over: nothing changes the tests while they are read.
TEST_F(BusyExportTest, TheInstrumentsKeyWaitsForTheExport)
{
    StartListening();
    OpenDatabaseOf(300, (folder.Path() / "many.db").string());
    ASSERT_TRUE(WaitUntil([&] { return Control().ListenerRunning(); }));
    const std::string csv = (folder.Path() / "spect.csv").string();
    const bool probed = ProbeInside(ID_SAVE_SPECT_DATA, csv, [&] {
        sim.Configure([](SimInstrument& s) { s.trigger = 1; });
        // Long enough for the listener to start the test and list it.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1500 && Rows() == 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(300, Rows());
        EXPECT_FALSE(Control().Testing());
    });
    ASSERT_TRUE(probed);
    EXPECT_EQ("300", Count(WorkingDatabase()));
    // The key was kept: the test runs once the export is over.
    EXPECT_TRUE(WaitUntil([&] { return Rows() == 301; }));
    ASSERT_TRUE(WaitUntil([&] { return Control().ListenerRunning(); }));
    EXPECT_EQ("301", Count(WorkingDatabase()));
}

// While the UI thread waits for the test a bar code started, a file opened
// from outside the menus is refused and File Open is off; Stop Test stays on.
TEST_F(BusyRefusalTest, AWaitForATestRefusesFilesButNotStopTest)
{
    Setting(u"ISBARCODE", u"1");
    StartListening();
    const CString testFile = WriteModelTestFile(folder.Path() / "opened.venk", "VENK-470", 1220);
    bool probed = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        probed = Control().TestRunning();
        EXPECT_TRUE(probed) << "the probe came after the wait";
        EXPECT_FALSE(Enabled(ID_FILE_OPEN));
        EXPECT_FALSE(view->OpenDocumentFile(testFile));
        EXPECT_TRUE(Enabled(ID_STOP_TEST));
        EXPECT_TRUE(Enabled(ID_WINDOW_CIE));
    });
    AnswerModals([&](QWidget* dialog) {
        auto* barCode = dynamic_cast<CDlgBarCode*>(dialog);
        if (barCode == nullptr)
            return UnexpectedModalWindow(dialog);
        barCode->findChild<QLineEdit*>()->setText(QStringLiteral("SN-7"));
        probe.start(0);
        barCode->OnEnter();
    });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    EXPECT_TRUE(probed);
    EXPECT_EQ(1, Rows());
    EXPECT_EQ(CString(u"SN-7"), Doc().CurrentRecord().BarCode);
    EXPECT_TRUE(WaitUntil([&] { return Control().ListenerRunning() && !Control().Busy(); }));
    EXPECT_TRUE(Enabled(ID_FILE_OPEN));
}

// Holds each flush to disk while armed until the window has passed its
// events again, for at most 30 s: a delete that kept the window waiting holds
// a flush that long, and the window answers only after it. After one such
// wait the rest go free, so that a fault fails the test rather than its time-out.
struct EachFlushWaitsForTheWindow {
    static void Hook()
    {
        if (!armed)
            return;
        ++held;
        const int before = passes;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (passes == before && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (passes == before) {
            missed = 1;
            armed = 0;
        }
    }
    // An event pass of the window: it answers a flush held.
    static void Pass() { ++passes; }
    static inline std::atomic<int> armed{0};
    static inline std::atomic<int> held{0};
    static inline std::atomic<int> missed{0};
    static inline std::atomic<int> passes{0};
};

// Delete Selected of 1,000 of 2,000 tests runs while the window goes on
// answering: between any two of the delete's flushes to disk the window
// passes its events (how long a pass may wait, under 100 ms, is measured by
// bench_view's BM_DeleteSelectedKeepsTheWindowAnswering), the commands are
// refused meanwhile, and the tests left are the unticked ones, in order, row
// for row.
TEST_F(BusyViewTest, DeletingAThousandOfTwoThousandTestsKeepsTheWindowAnswering)
{
    // Every connection the program opens from here on goes through it (it
    // outlives the program, which is closed after the test).
    diskSteps.emplace();
    SyncCountingVfs::OnDiskStep(&EachFlushWaitsForTheWindow::Hook);
    StartListening();
    OpenDatabaseOf(2000, (folder.Path() / "many.db").string());
    CXListCtrl& list = *view->DataListPane().m_list;
    for (int row = 0; row < 2000; row += 2)
        list.ClickCheckbox(row, 0);  // every other test unticked
    const std::vector<int> kept = Doc().Read([](const KOLMDocData& d) {
        std::vector<int> ids;
        for (const auto& [id, checked] : d.m_checkList)
            if (!checked)
                ids.push_back(id);
        return ids;
    });
    ASSERT_EQ(1000u, kept.size());

    bool deleting = false;
    int answered = 0;
    int refused = 0;
    QTimer clicks;
    clicks.setInterval(5);
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        if (!deleting)
            return;
        EachFlushWaitsForTheWindow::Pass();
        ++answered;
        refused += app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE) ? 0 : 1;
    });
    clicks.start();
    EachFlushWaitsForTheWindow::armed = 1;
    deleting = true;
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    deleting = false;
    EachFlushWaitsForTheWindow::armed = 0;
    clicks.stop();

    EXPECT_GT(EachFlushWaitsForTheWindow::held.load(), 0) << "the delete wrote nothing to disk";
    EXPECT_EQ(0, EachFlushWaitsForTheWindow::missed.load()) << "the window waited for the database";
    EXPECT_EQ(answered, refused);
    EXPECT_EQ(1000, Rows());
    EXPECT_EQ(kept, Doc().Read([](const KOLMDocData& d) {
        std::vector<int> ids;
        for (const auto& [id, checked] : d.m_checkList)
            ids.push_back(id);
        return ids;
    }));
    RawSqlite raw(WorkingDatabase());
    EXPECT_EQ("1000", raw.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(std::to_string(kept.front()), raw.Value("select min(ID) from kolm_test_data"));
    EXPECT_EQ(std::to_string(kept.back()), raw.Value("select max(ID) from kolm_test_data"));
    for (int row : {0, 1, 999})
        EXPECT_EQ(list.GetItemText(row, 0), CString::FromUtf8(std::to_string(row + 1))) << row;
}

// A delete the database refuses: the operator is told why and what to do,
// every test stays listed and stored. A refusal of no named cause (a
// trigger of another program's) sends the operator to the log; a full disk
// is named, with what to do before Delete Selected again.
TEST_F(ViewDatabaseTest, ADeleteTheDatabaseRefusesIsToldWithItsCauseAndChangesNothing)
{
    FullDiskVfs disk;
    StartListening();
    SingleTest();
    SingleTest();
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    const std::string trigger =
        "create trigger keep before delete on kolm_test_data begin select raise(abort, 'kept'); end";
    const struct {
        const char* name;
        std::function<void(bool refuse)> refuse;
        const char16_t* text;
    } cases[] = {
        {"a trigger", [&](bool refuse) { RawSqlite(working).Exec(refuse ? trigger : "drop trigger keep"); },
         u"The working database could not be read or written (the log file \"log.log\" tells more).\nCan't delete "
         u"the selected tests from the database!\nThey are kept."},
        {"a full disk", [&](bool refuse) { disk.SetFull(refuse); },
         u"The disk that holds the program folder is full.\nCan't delete the selected tests from the database!\nThey "
         u"are kept.\nFree some space on the disk, then choose Delete Selected again."},
    };
    const int currentId = Doc().CurrentRecord().ID;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = boxes.Count();
        c.refuse(true);
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
        c.refuse(false);
        ASSERT_EQ(before + 1, boxes.Count());
        const ScriptedMessageBox::Asked box = boxes.AskedBoxes().back();
        EXPECT_EQ(CString(c.text).ToUtf8(), box.text.ToUtf8());
        EXPECT_EQ(CString(u"Error"), box.caption);
        EXPECT_EQ(2, Rows());
        EXPECT_EQ(2u, Doc().Read([](const KOLMDocData& d) { return d.m_checkList.size(); }));
        EXPECT_EQ(currentId, Doc().CurrentRecord().ID);
        EXPECT_EQ("2", RawSqlite(working).Value("select count(*) from kolm_test_data"));
    }
}

// Delete Selected beside readings not stored yet, while another program
// holds the working file: with a stored test checked too, the database
// refuses, every row stays and the box says that nothing was deleted, the
// readings neither; with only the readings checked, their rows go without a
// box, and the readings are never stored.
TEST_F(ViewDatabaseTest, DeleteSelectedOfReadingsNotStoredWritesNothingAndARefusalKeepsThemToo)
{
    StartListening();
    SingleTest();
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    std::optional<OtherProgramWrites> other(std::in_place, working);
    SingleTest();
    SingleTest();
    ASSERT_EQ(2, Doc().Pending().count);
    const int before = boxes.Count();
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    ASSERT_EQ(before + 1, boxes.Count());
    const ScriptedMessageBox::Asked box = boxes.AskedBoxes().back();
    EXPECT_EQ("The working database is in use by another program.\nCan't delete the selected tests from the "
              "database!\nNothing was deleted: the selected tests are kept, and so are the 2 selected readings not "
              "stored yet.\nClose that program (a database viewer, say), then choose Delete Selected again.",
              box.text.ToUtf8());
    EXPECT_EQ(CString(u"Error"), box.caption);
    EXPECT_EQ(3, Rows());
    EXPECT_EQ(2, Doc().Pending().count);

    view->DataListPane().m_list->ClickCheckbox(0, 0);  // the stored test unticked
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_DELETE_SELECTED));
    EXPECT_EQ(before + 1, boxes.Count());
    EXPECT_EQ(1, Rows());
    EXPECT_EQ(0, Doc().Pending().count);
    EXPECT_EQ(1, Doc().CurrentRecord().ID);
    other.reset();
    SingleTest();
    EXPECT_EQ(2, Doc().CurrentRecord().ID);
    EXPECT_EQ("2", RawSqlite(working).Value("select count(*) from kolm_test_data"));
}

// The view's error boxes are captioned in the interface's language; a text
// the program has in English only stays so.
TEST_F(ViewDatabaseTest, ErrorBoxesAreCaptionedInTheInterfacesLanguage)
{
    const std::string junk = (folder.Path() / "junk.db").string();
    std::ofstream(junk) << "not a database";
    const struct {
        const char* locale;
        const char16_t* caption;
    } cases[] = {{"en_US.UTF-8", u"Error"}, {"zh_CN.UTF-8", u"错误"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        if (app.GetMainWnd() != nullptr) {
            app.ExitInstance();
            UseProgramResources();
        }
        ASSERT_TRUE(app.InitInstance({}, c.locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        view->SetFileChooser([&](bool, const QString&) { return CString(junk); });
        const int shown = boxes.Count();
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
        ASSERT_EQ(shown + 1, boxes.Count());
        EXPECT_EQ(CString(u"Can't open this database file!"), boxes.AskedBoxes().back().text);
        EXPECT_EQ(CString(c.caption).ToUtf8(), boxes.AskedBoxes().back().caption.ToUtf8());
    }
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

namespace {

// Tests put aside by a reading of another kind go to an archive, and the
// operator reads where in the status bar: the list does not just empty.
TEST_F(ViewDatabaseTest, TestsPutAsideAreToldInTheStatusBar)
{
    StartListening();
    SingleTest();
    SingleTest();
    CSpectDataInfo other;
    other.SysType = u"KOLM-630P";
    other.TypeCode = 602;
    other.WaveStart = 380;
    other.WaveEnd = 780;
    other.HasData = 1;
    ASSERT_EQ(CKOLMDoc::AddResult::Stored, Doc().AddReading(other));
    QLabel* message = app.GetMainWnd()->GetStatusPane(0);
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return message->text().contains(QStringLiteral("archived")); }));
    const std::vector<std::filesystem::path> archives = DatabaseFiles(Profiles());
    ASSERT_EQ(2u, archives.size());  // the archive and the working database
    EXPECT_EQ(ToQString(PutAsideText(2, CString(archives.front().string()))), message->text());
}

// While another program has the working database open, Open Database cannot
// put its tests aside whole: it changes nothing and says what to do.
TEST_F(ViewDatabaseTest, OpenDatabaseBesideAnotherProgramSaysWhatToDo)
{
    StartListening();
    SingleTest();
    const std::string copy = (folder.Path() / "copy.db").string();
    view->SetFileChooser([&](bool, const QString&) { return CString(copy); });
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SAVE_DATABASE));
    SingleTest();
    const std::string working = (Profiles() / "KOLM_tmp.db").string();
    RawSqlite viewer(working);
    ASSERT_EQ("2", viewer.Value("select count(*) from kolm_test_data"));
    const std::vector<std::filesystem::path> files = DatabaseFiles(Profiles());

    const int before = boxes.Count();
    boxes.Answer(IDYES);  // archive the tests listed
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_OPEN_DATABASE));
    ASSERT_EQ(before + 2, boxes.Count());
    EXPECT_EQ(CString(u"The working database is in use by another program.\nClose that program (a database viewer, "
                      u"say), then choose Open Database again.\nThe database file was not opened; the tests of this "
                      u"run stay in the list and in \"profiles/KOLM_tmp.db\"."),
              boxes.Texts().back());
    EXPECT_EQ(2, Rows());
    EXPECT_EQ("2", viewer.Value("select count(*) from kolm_test_data"));
    EXPECT_EQ(files, DatabaseFiles(Profiles()));
}

}  // namespace
