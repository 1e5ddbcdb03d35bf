// The program with the instrument simulator on a virtual serial port: it
// finds the instrument, and Single Test from the toolbar adds a data-list row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QElapsedTimer>
#include <QLabel>

#include "AppTestSupport.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/SerialPort.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"

namespace {

SimInstrument DemoInstrument()
{
    SimInstrument s;
    s.speaksFramed = false;
    s.measurementBody = DemoMeasurementBody();
    return s;
}

class TestCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ::setenv("KOLM_SERIAL_SCAN", "0", 1);
        ::setenv("KOLM_SERIAL_PORTS", sim.Path().c_str(), 1);
        WritePrivateProfileStringW(u"SETTING", u"COMPORT", CString::FromUtf8(sim.Path()),
                                   CString::FromUtf8((folder.Path() / "kolm.cfg").string()));
    }
    void TearDown() override
    {
        app.ExitInstance();
        UseProgramResources();
        ::unsetenv("KOLM_SERIAL_SCAN");
        ::unsetenv("KOLM_SERIAL_PORTS");
    }

    // Processes events until the condition holds; false after 30 s.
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

    ProgramFolder folder{{"XYZ1NM.STD", "V2.STD", "libVENKEng.so"}};
    ScriptedMessageBox boxes;
    InstrumentSimulator sim{DemoInstrument()};
    CKOLMApp app;
};

TEST_F(TestCommandsTest, SingleTestFromTheToolbarAddsARow)
{
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    CKOLMView* view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    EXPECT_TRUE(Enabled(ID_SINGLE_TEST));
    EXPECT_TRUE(Enabled(ID_CONTINUOUS_TEST));
    EXPECT_FALSE(Enabled(ID_STOP_TEST));
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 0);

    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    ASSERT_TRUE(WaitUntil([&] { return view->DataListPane().m_list->GetItemCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Listening"); }));
    EXPECT_TRUE(Enabled(ID_SINGLE_TEST));
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 1);
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
