#pragma once
// The whole program against the instrument simulator on a virtual serial
// port: a fresh program folder whose settings name the simulator's port, and
// the application, started by each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QLabel>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ResourceModule.h"
#include "records/RecordGlobals.h"
#include "resources/CommandIds.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"

// The legacy-protocol instrument that answers with the demo measurement.
inline SimInstrument DemoInstrument()
{
    SimInstrument s;
    s.speaksFramed = false;
    s.measurementBody = DemoMeasurementBody();
    return s;
}

class SimulatedProgramTest : public ::testing::Test {
protected:
    explicit SimulatedProgramTest(SimInstrument instrument) : sim(std::move(instrument)) {}
    void SetUp() override
    {
        EnsureQtApp();
        // The connected instrument is one value of the process: each test
        // starts with none, whatever the tests before it connected.
        m_savedInstrument = TheConnectedInstrument();
        SetConnectedInstrument({});
        ::setenv("KOLM_SERIAL_SCAN", "0", 1);
        ::setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);
        // The simulator answers from a thread of a machine that may be busy:
        // a late answer must not fail an exchange meant to succeed.
        ::setenv("KOLM_SERIAL_READ_SLACK_MS", "400", 1);
        WritePrivateProfileStringW(u"SETTING", u"COMPORT", CString::FromUtf8(sim.Path()),
                                   CString::FromUtf8((folder.Path() / "kolm.cfg").string()));
    }
    void TearDown() override
    {
        app.ExitInstance();
        UseProgramResources();
        ::unsetenv("KOLM_SERIAL_SCAN");
        ::unsetenv("KOLM_SERIAL_PORTS");
        ::unsetenv("KOLM_SERIAL_READ_SLACK_MS");
        SetConnectedInstrument(m_savedInstrument);
    }

    // Processes events until the condition holds; false after 30 s.
    static bool WaitUntil(const std::function<bool()>& condition) { return ProcessEventsUntil(condition); }
    QString StatusText() { return app.GetMainWnd()->GetStatusPane(1)->text(); }
    // The status says "Listening" and the test commands can be given: a test
    // shows the text just before its thread ends, and a link lost meanwhile
    // shows it again only once the instrument answers again.
    bool WaitUntilListening()
    {
        return WaitUntil([&] {
            CKOLMView* view = app.GetMainWnd()->GetActiveView();
            return StatusText() == QStringLiteral("Listening") && view->IsInitialized() &&
                   view->GetTestControl().CanStartTest() && !view->GetTestControl().TestRunning();
        });
    }
    // The instrument goes silent until the program has lost it, then
    // answers again until the program listens to it.
    void LoseAndFindInstrument()
    {
        SimFaults silent;
        silent.silentRequests = -1;
        sim.SetFaults(silent);
        ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Connecting"); }));
        sim.SetFaults(SimFaults{});
        ASSERT_TRUE(WaitUntilListening());
    }

    ProgramFolder folder{{"XYZ1NM.STD", "V2.STD", "libVENKEng.so"}};
    ScriptedMessageBox boxes;
    InstrumentSimulator sim;
    CKOLMApp app;
    ConnectedInstrument m_savedInstrument;
};

// The program started and listening, with its view at hand.
class ListeningProgramTest : public SimulatedProgramTest {
protected:
    using SimulatedProgramTest::SimulatedProgramTest;

    // Starts the program and waits until it listens to the instrument.
    void StartListening()
    {
        ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitUntilListening());
    }
    // One single test, listed and the program listening again.
    void SingleTest()
    {
        const int before = Rows();
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
        ASSERT_TRUE(WaitUntil([&] { return Rows() == before + 1; }));
        ASSERT_TRUE(WaitUntilListening());
    }
    int Rows() { return view->DataListPane().m_list->GetItemCount(); }

    CKOLMView* view = nullptr;
};
