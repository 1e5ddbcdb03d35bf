// The program with the instrument simulator on a virtual serial port: it
// finds the instrument, and Single Test from the toolbar adds a data-list row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QElapsedTimer>
#include <QLabel>

#include "SimulatedProgramTest.h"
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

class TestCommandsTest : public SimulatedProgramTest {
protected:
    TestCommandsTest() : SimulatedProgramTest(DemoInstrument()) {}

    bool Enabled(UINT command)
    {
        app.GetMainWnd()->Commands().UpdateAll();
        return app.GetMainWnd()->Commands().Action(command)->isEnabled();
    }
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
