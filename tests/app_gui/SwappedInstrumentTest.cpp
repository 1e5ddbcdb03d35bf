// The program against the simulator: after two tests the instrument on the
// port is replaced by another (the first falls silent, the other answers on
// the same port). No to the question about the tests held keeps them, and so
// does No at Single Test's question, which takes no test and says why in the
// status bar. Yes to the question archives them: every pane shows the empty
// list's record, the new instrument's, at once; and the next test is the new
// instrument's: stored with its model, serial number and firmware, and shown
// with its serial number in the Parameter pane, in either interface language.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QTabWidget>

#include "SimulatedProgramTest.h"
#include "control/KOLMDoc.h"
#include "panes/CDlgParameter.h"
#include "panes/CDlgSpectrogram.h"
#include "platform/Language.h"
#include "records/ArchiveQuestion.h"
#include "tests/support/DatabaseFiles.h"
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

    QString Message() { return app.GetMainWnd()->GetStatusPane(0)->text(); }
    // The pane on screen, in a window large enough for the charts.
    void ShowPane(const QWidget& pane)
    {
        app.GetMainWnd()->resize(1200, 800);
        QTabWidget* tabs = view->PaneCtrl().TabWidgetOf(view->PaneCtrl().FirstTabGroup());
        tabs->setCurrentIndex(tabs->indexOf(const_cast<QWidget*>(&pane)));
        QCoreApplication::processEvents();
    }
    // The spectrum pane draws a spectrum (some column holds a value).
    bool SpectrumDrawn()
    {
        const std::vector<CurvePoint>& points = view->SpectrumPane().m_curvePoints;
        return std::any_of(points.begin(), points.end(), [](const CurvePoint& p) { return p.value != 0.0f; });
    }

    void RunTheSequence(const char* locale, const char* serialLabel, const char* noTestTaken)
    {
        ASSERT_TRUE(app.InitInstance({}, locale));
        view = app.GetMainWnd()->GetActiveView();
        ASSERT_TRUE(WaitUntilListening());
        ShowPane(view->SpectrumPane());
        SingleTest();
        SingleTest();
        const QString firstSerial = QString::fromUtf8(serialLabel) + QStringLiteral(": 123456");
        const QString nextSerial = QString::fromUtf8(serialLabel) + QStringLiteral(": 777");
        EXPECT_TRUE(ParameterPaneShows(firstSerial));
        EXPECT_TRUE(SpectrumDrawn());

        boxes.Answer(IDNO);
        SimFaults silent;
        silent.silentRequests = -1;
        sim.SetFaults(silent);
        ASSERT_TRUE(WaitUntil([&] { return StatusText() == QStringLiteral("Connecting"); }));
        sim.Configure([](SimInstrument& s) {
            s = SimulatedInstrument(*FindSimModel("KOLM-630UV"), 1300);
            s.serial = 777;
        });
        sim.SetFaults(SimFaults{});
        ASSERT_TRUE(WaitUntilListening());
        ASSERT_EQ(1, boxes.Count());

        // The firmware still differs: Single Test asks again, and No takes no test.
        boxes.Answer(IDNO);
        ASSERT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
        ASSERT_TRUE(WaitUntil([&] { return Message() == QString::fromUtf8(noTestTaken); })) << Message().toStdString();
        ASSERT_TRUE(WaitUntilListening());
        EXPECT_EQ(2, boxes.Count());
        EXPECT_EQ(2, Rows());
        EXPECT_TRUE(ParameterPaneShows(firstSerial));

        // Found again, the connection asks again: Yes archives the tests,
        // and no pane shows the archived test any more.
        boxes.Answer(IDYES);
        LoseAndFindInstrument();
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 0; })) << "the tests held are archived";
        ASSERT_EQ(3, boxes.Count());
        // Each question, at the connection and at the test, says that Yes
        // archives the tests held; Yes put them in an archive of "profiles".
        for (const CString& text : boxes.Texts())
            EXPECT_EQ(ArchiveQuestionText(ArchiveQuestion::OtherInstrument).ToUtf8(), text.ToUtf8());
        std::vector<std::string> archived;
        for (const std::filesystem::path& file : DatabaseFiles(folder.Path() / "profiles"))
            if (file.filename() != "KOLM_tmp.db")
                archived.push_back(RawSqlite(file.string()).Value("select count(*) from kolm_test_data"));
        EXPECT_EQ(std::vector<std::string>{"2"}, archived);
        EXPECT_TRUE(WaitUntil([&] { return !SpectrumDrawn(); }));
        ShowPane(view->ParameterPane());
        EXPECT_TRUE(WaitUntil([&] { return ParameterPaneShows(nextSerial); }));
        EXPECT_FALSE(ParameterPaneShows(firstSerial));
        EXPECT_EQ(0, view->GetDocument()->Read([](const KOLMDocData& d) { return d.m_curSpectData.HasData; }));

        SingleTest();
        RawSqlite working((folder.Path() / "profiles" / "KOLM_tmp.db").string());
        EXPECT_EQ((std::vector<std::vector<std::string>>{{"KOLM-630UV", "777", "1300"}}),
                  working.Rows("select SysType, SN, Ver from kolm_test_data"));
        EXPECT_TRUE(ParameterPaneShows(nextSerial));
        EXPECT_FALSE(ParameterPaneShows(firstSerial));
    }

private:
    int m_savedEnglish = g_english;
};

TEST_F(SwappedInstrumentTest, TheNextTestIsStoredAndShownWithTheNewInstrumentsSerialNumber)
{
    RunTheSequence("en_US.UTF-8", "SN",
                   "No test was taken: the tests held are of another instrument type or version, and they are kept.");
}

TEST_F(SwappedInstrumentTest, TheChineseInterfaceShowsTheSame)
{
    RunTheSequence("zh_CN.UTF-8", "仪器编号", "未进行测试：当前数据属于其它仪器型号或版本，已保留。");
}

}  // namespace
