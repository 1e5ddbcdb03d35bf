// The program with the instrument simulator on a virtual serial port: it
// finds the instrument, and Single Test from the toolbar adds a data-list row.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "SimulatedProgramTest.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "app/CMyDlgBar.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/SerialPort.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"
#include "resources/ResourceIds.h"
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
    void StartListening(const char* locale = "en_US.UTF-8")
    {
        ASSERT_TRUE(app.InitInstance({}, locale));
        ASSERT_TRUE(WaitUntilListening());
    }
    CMyDlgBar& Bar() { return *app.GetMainWnd()->GetDialogBar(); }
    QPushButton* SetButton() { return FindControlAs<QPushButton>(&Bar(), IDC_SET_INTEGRATION); }
    // The integration times (us) the instrument was sent.
    std::vector<uint32_t> SentTimes() const
    {
        constexpr uint8_t kSetIntegrationTime = 0x01;
        std::vector<uint32_t> sent;
        for (const SimRequest& r : sim.Requests())
            if (r.command == kSetIntegrationTime && r.payload.size() == 4)
                sent.push_back(uint32_t(r.payload[0]) | uint32_t(r.payload[1]) << 8 | uint32_t(r.payload[2]) << 16 |
                               uint32_t(r.payload[3]) << 24);
        return sent;
    }
};

TEST_F(TestCommandsTest, SingleTestFromTheToolbarAddsARow)
{
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    CKOLMView* view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_TRUE(Enabled(ID_SINGLE_TEST));
    EXPECT_TRUE(Enabled(ID_CONTINUOUS_TEST));
    EXPECT_FALSE(Enabled(ID_STOP_TEST));
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 0);

    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    ASSERT_TRUE(WaitUntil([&] { return view->DataListPane().m_list->GetItemCount() == 1; }));
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_TRUE(Enabled(ID_SINGLE_TEST));
    EXPECT_EQ(view->DataListPane().m_list->GetItemCount(), 1);
    EXPECT_EQ(boxes.Count(), 0);
}

// However long the instrument integrates, Stop ends the test at once: Stop
// stays on while the test runs, and the commands are back as soon as the
// stop path has run.
TEST_F(TestCommandsTest, StopDuringALongIntegrationBringsTheCommandsBackAtOnce)
{
    // 600 s, one spectrum: each of the ten steps waits 60 s.
    sim.Configure([](SimInstrument& s) { s.integrationUs = 600000000; });
    StartListening();
    QProgressBar* progress = Bar().GetProgressCtrl();
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
    ASSERT_TRUE(WaitUntil([&] { return progress->value() == 10; }));
    EXPECT_EQ(StatusText(), QStringLiteral("Testing"));
    EXPECT_TRUE(Enabled(ID_STOP_TEST));
    EXPECT_FALSE(Enabled(ID_SINGLE_TEST));
    EXPECT_FALSE(SetButton()->isEnabled()) << "Set would wait for the test";

    QElapsedTimer stopped;
    stopped.start();
    ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_STOP_TEST));
    ASSERT_TRUE(WaitUntilListening());
    // The goal is 100 ms (bench_single_test's BM_StopTest measures it); here
    // the stop only has to come before the step's wait (60 s) would end, at
    // any load.
    EXPECT_LT(stopped.elapsed(), 30000);
    EXPECT_TRUE(Enabled(ID_SINGLE_TEST));
    EXPECT_FALSE(Enabled(ID_STOP_TEST));
    EXPECT_TRUE(SetButton()->isEnabled());
    EXPECT_EQ(0, sim.Instrument().sampling);
    EXPECT_EQ(boxes.Count(), 0);
}

// The bar takes back the time it shows: an instrument at 4294966 ms gets that
// time back from Set with the field untouched, and again after Auto is ticked
// and cleared; a time typed beyond the largest is still refused.
TEST_F(TestCommandsTest, SetSendsBackTheTimeTheBarShows)
{
    sim.Configure([](SimInstrument& s) { s.integrationUs = 4294966000u; });
    StartListening();
    auto* edit = FindControlAs<QLineEdit>(&Bar(), IDC_INTEGRATION_TIME);
    ASSERT_TRUE(WaitUntil([&] { return edit->text() == QStringLiteral("4294966"); }));
    for (int pass = 0; pass < 2; ++pass) {
        sim.ClearRequests();
        if (pass == 1) {
            FindControlAs<QCheckBox>(&Bar(), IDC_AUTO_INTEGRATION)->click();
            FindControlAs<QCheckBox>(&Bar(), IDC_AUTO_INTEGRATION)->click();
        }
        ASSERT_TRUE(WaitUntil([&] { return SetButton()->isEnabled(); }));
        SetButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return !app.GetMainWnd()->GetActiveView()->GetTestControl().Busy(); }));
        EXPECT_EQ(SentTimes(), std::vector<uint32_t>{4294966000u}) << pass;
        EXPECT_EQ(boxes.Count(), 0) << pass;
    }
    sim.ClearRequests();
    edit->setText(QStringLiteral("4.29498e+06"));
    SetButton()->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Texts().back(), CString(u"Please enter a number between 0 and 4294967.295."));
    EXPECT_TRUE(SentTimes().empty());
}

// A refused entry in the dialog bar sends nothing; an accepted one sends
// exactly one request, of the time the field then shows, which is also the
// time the program holds. The instrument takes microseconds as an unsigned
// 32-bit number: from 0 to 4294967.295 ms, where a float keeps the
// microseconds up to 16384 ms and coarser steps above.
TEST_F(TestCommandsTest, TheDialogBarSendsOnlyWhatTheInstrumentCanTake)
{
    StartListening();
    struct Case {
        const char* typed;
        const char16_t* message;  // null: sent
        uint32_t us;
        const char* shown;
    };
    const Case cases[] = {
        {"25.5", nullptr, 25500, "25.5"},
        {"abc", u"Please enter a number.", 0, nullptr},
        {"", u"Please enter a number.", 0, nullptr},
        {"+-5", u"Please enter a number.", 0, nullptr},
        {"-1", u"Please enter a number between 0 and 4294967.295.", 0, nullptr},
        {"4294967.296", u"Please enter a number between 0 and 4294967.295.", 0, nullptr},
        {"1e12", u"Please enter a number between 0 and 4294967.295.", 0, nullptr},
        {"4294967", nullptr, 4294967000u, "4294967"},
        {"4294967.295", nullptr, 4294967000u, "4294967"},
        {"12.3456", nullptr, 12346, "12.346"},
        {"16383.999", nullptr, 16383999, "16383.999"},
        {"20000.001", nullptr, 20000002, "20000.002"},  // a float's step there: about 2 us
        {"0", nullptr, 0, "0"},
        {"1e-400", nullptr, 0, "0"},
    };
    FindControlAs<QCheckBox>(&Bar(), IDC_AUTO_INTEGRATION)->setChecked(false);
    auto* edit = FindControlAs<QLineEdit>(&Bar(), IDC_INTEGRATION_TIME);
    const TestControl& control = app.GetMainWnd()->GetActiveView()->GetTestControl();
    for (const Case& c : cases) {
        sim.ClearRequests();
        const int shown = boxes.Count();
        edit->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(WaitUntil([&] { return SetButton()->isEnabled(); }));
        SetButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return !control.Busy(); }));
        if (c.message) {
            EXPECT_TRUE(SentTimes().empty()) << c.typed;
            ASSERT_EQ(boxes.Count(), shown + 1) << c.typed;
            EXPECT_EQ(boxes.Texts().back(), CString(c.message)) << c.typed;
        } else {
            EXPECT_EQ(SentTimes(), std::vector<uint32_t>{c.us}) << c.typed;
            EXPECT_EQ(sim.Instrument().integrationUs, c.us) << c.typed;
            EXPECT_EQ(edit->text().toStdString(), c.shown) << c.typed;
            EXPECT_EQ(control.IntegrationTime(), std::stof(c.shown)) << c.typed;
            EXPECT_EQ(boxes.Count(), shown) << c.typed;
        }
    }

    // The Chinese interface says it in Chinese.
    app.ExitInstance();
    UseProgramResources();
    StartListening("zh_CN.UTF-8");
    sim.ClearRequests();
    FindControlAs<QLineEdit>(&Bar(), IDC_INTEGRATION_TIME)->setText(QStringLiteral("abc"));
    SetButton()->click();
    EXPECT_TRUE(SentTimes().empty());
    EXPECT_EQ(boxes.Texts().back(), CString(u"请输入数字。"));
    FindControlAs<QLineEdit>(&Bar(), IDC_INTEGRATION_TIME)->setText(QStringLiteral("-1"));
    SetButton()->click();
    EXPECT_EQ(boxes.Texts().back(), CString(u"请输入0到4294967.295之间的数字。"));
    EXPECT_TRUE(SentTimes().empty());
}

}  // namespace
