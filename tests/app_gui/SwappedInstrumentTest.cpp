// The program against the simulator: after two tests the instrument on the
// port is replaced by another (the first falls silent, the other answers on
// the same port). Yes to the question about the tests held archives them, and
// the next test is the new instrument's: stored with its model, serial number
// and firmware, and shown with its serial number in the Parameter pane, in
// either interface language.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimulatedProgramTest.h"
#include "panes/CDlgParameter.h"
#include "platform/Language.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SimModel.h"

namespace {

class SwappedInstrumentTest : public ListeningProgramTest {
protected:
    SwappedInstrumentTest() : ListeningProgramTest(SimulatedInstrument(*FindSimModel("VENK-750T"), 1220)) {}
    ~SwappedInstrumentTest() override { g_english = m_savedEnglish; }

    bool ParameterPaneShows(const QString& text)
    {
        return !view->ParameterPane().m_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }

    void RunTheSequence(const char* locale, const char* serialLabel)
    {
        ASSERT_TRUE(app.InitInstance({}, locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        SingleTest();
        SingleTest();
        const QString firstSerial = QString::fromUtf8(serialLabel) + QStringLiteral(": 123456");
        EXPECT_TRUE(ParameterPaneShows(firstSerial));

        boxes.Answer(IDYES);
        SimFaults silent;
        silent.silentRequests = -1;
        sim.SetFaults(silent);
        ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Connecting"); }));
        sim.Configure([](SimInstrument& s) {
            s = SimulatedInstrument(*FindSimModel("KOLM-630UV"), 1300);
            s.serial = 777;
        });
        sim.SetFaults(SimFaults{});
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 0; })) << "the tests held are archived";
        ASSERT_TRUE(WaitUntilListening());
        ASSERT_EQ(1, boxes.Count());

        SingleTest();
        RawSqlite working((folder.Path() / "profiles" / "KOLM_tmp.db").string());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"KOLM-630UV", "777", "1300"}}),
                  working.Rows("select SysType, SN, Ver from kolm_test_data"));
        EXPECT_TRUE(ParameterPaneShows(QString::fromUtf8(serialLabel) + QStringLiteral(": 777")));
        EXPECT_FALSE(ParameterPaneShows(firstSerial));
    }

private:
    int m_savedEnglish = g_english;
};

TEST_F(SwappedInstrumentTest, TheNextTestIsStoredAndShownWithTheNewInstrumentsSerialNumber)
{
    RunTheSequence("en_US.UTF-8", "SN");
}

TEST_F(SwappedInstrumentTest, TheChineseInterfaceShowsTheSame) { RunTheSequence("zh_CN.UTF-8", "仪器编号"); }

}  // namespace
