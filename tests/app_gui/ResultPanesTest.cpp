// The result panes against the instrument simulator: after a test every pane
// on screen shows it at once, a hidden pane once it is shown, and no pane
// closes on Escape or Enter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "SimulatedProgramTest.h"
#include "app/CKOLMApp.h"
#include "app/CKOLMView.h"
#include "app/CMainFrame.h"
#include "control/KOLMDoc.h"
#include "dialogs/CDlgBarCode.h"
#include "panes/CurvePoint.h"
#include "platform/Language.h"
#include "platform/Profile.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/gui/ControlIds.h"
#include "platform/gui/ResourceModule.h"
#include "resources/CommandIds.h"
#include "tests/support/DemoMeasurement.h"
#include "tests/support/InstrumentSimulator.h"

namespace {

// The demo lamp, a little different at every test.
SimInstrument DriftingLamp()
{
    SimInstrument s;
    s.speaksFramed = false;
    s.measurementSource = [sequence = 0](const SimInstrument&) mutable { return DemoMeasurementBody(sequence++); };
    return s;
}

// The record a pane was handed to draw.
const CSpectDataInfo* GivenRecord(QWidget* pane)
{
    if (auto* p = dynamic_cast<CDlgParameter*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgSpectrogram*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgDataList*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgCIE*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgCRI*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgChroma*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgTM30*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgSDCM*>(pane))
        return p->m_pSpectData;
    if (auto* p = dynamic_cast<CDlgFlicker*>(pane))
        return p->m_pSpectData;
    return nullptr;
}

class ResultPanesTest : public SimulatedProgramTest {
protected:
    ResultPanesTest() : SimulatedProgramTest(DriftingLamp()) {}

    // The program, connected and listening, in a window large enough for the charts.
    CKOLMView* Start()
    {
        if (!app.InitInstance({}, "en_US.UTF-8"))
            return nullptr;
        app.GetMainWnd()->resize(1200, 800);
        CKOLMView* view = app.GetMainWnd()->GetActiveView();
        if (!WaitUntilListening())
            return nullptr;
        return view;
    }
    QTabWidget* Tabs(CKOLMView* view) { return view->PaneCtrl().TabWidgetOf(view->PaneCtrl().FirstTabGroup()); }
    void Activate(CKOLMView* view, QWidget* pane)
    {
        QTabWidget* tabs = Tabs(view);
        tabs->setCurrentIndex(tabs->indexOf(pane));
    }
    // Single Test, through the toolbar command, until the test is listed.
    CSpectDataInfo TakeTest(CKOLMView* view)
    {
        const int rows = view->DataListPane().m_list->GetItemCount();
        EXPECT_TRUE(app.GetMainWnd()->Commands().Execute(ID_SINGLE_TEST));
        EXPECT_TRUE(WaitUntil([&] { return view->DataListPane().m_list->GetItemCount() == rows + 1; }));
        EXPECT_TRUE(WaitUntilListening());
        return app.GetDocument()->CurrentRecord();
    }

    // The pixels of the pane, a few in from its edges (where the tab frame
    // may draw over it), that the window shows otherwise than the pane draws
    // them now: an earlier drawing still on screen.
    static int PixelsApartOnScreen(QWidget* pane)
    {
        constexpr int kEdge = 4;
        constexpr int kShade = 24;
        QWidget* window = pane->window();
        const QRect inner = pane->rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
        const QPoint at = pane->mapTo(window, inner.topLeft());
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), at.x(), at.y(), inner.width(), inner.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(1, 1, inner.width() - 2, inner.height() - 2);
        // (The outermost pixels of a partial grab come out apart too.)
        const QImage drawn = pane->grab(inner)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32)
                                 .copy(1, 1, inner.width() - 2, inner.height() - 2);
        if (shown.isNull() || shown.size() != drawn.size())
            return inner.width() * inner.height();
        // A stretched bitmap may come out a shade apart on the two devices;
        // a stale drawing differs by far more than that.
        int differ = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > kShade || std::abs(qGreen(a) - qGreen(b)) > kShade ||
                    std::abs(qBlue(a) - qBlue(b)) > kShade)
                    ++differ;
            }
        return differ;
    }
    // The window comes to show what the pane draws now, once the repaints
    // the program asked for have reached it (without a repaint asked by the test).
    static void ExpectScreenShowsPane(QWidget* pane)
    {
        WaitUntil([&] { return PixelsApartOnScreen(pane) == 0; });
        EXPECT_EQ(PixelsApartOnScreen(pane), 0) << "pixels of an earlier drawing on screen";
    }
    // The pane was given the test and shows it; `earlier` is the test taken before it.
    void ExpectShowsTest(CKOLMView* view, QWidget* pane, const CSpectDataInfo& test, const CSpectDataInfo& earlier)
    {
        const CSpectDataInfo* given = GivenRecord(pane);
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given->ID, test.ID);
        EXPECT_EQ(given->Lx, test.Lx);
        EXPECT_EQ(given->x, test.x);
        if (pane == &view->ParameterPane()) {
            const QString lx = QStringLiteral("E(lx): %1").arg(double(test.Lx), 0, 'f', 2);
            EXPECT_FALSE(view->ParameterPane().m_tree->findItems(lx, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        }
        if (pane == &view->SpectrumPane()) {
            // Drawn beside the reference, the test before (Roll): one scale for both.
            EXPECT_FLOAT_EQ(view->SpectrumPane().m_fullScale, std::max(test.SpectPeak, earlier.SpectPeak));
            const std::vector<CurvePoint>& points = view->SpectrumPane().m_curvePoints;
            ASSERT_FALSE(points.empty());
            // The curve is the test's spectrum.
            for (const CurvePoint& p : points) {
                const int at = int(p.wavelength) - test.WaveStart;
                if (at >= 0 && int(p.wavelength) <= test.WaveEnd) {
                    ASSERT_EQ(p.value, test.Spect1nmData[at]) << p.wavelength << " nm";
                }
            }
        }
        if (pane == &view->DataListPane()) {
            const CXListCtrl& list = *view->DataListPane().m_list;
            EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 0),
                      CString::FromUtf8(std::to_string(list.GetItemCount())));
        }
        ExpectScreenShowsPane(pane);
    }
};

// Panes shown only after the tests: a suite of their own, which ctest runs
// beside the rest.
class PanesShownLaterTest : public ResultPanesTest {};

TEST_F(ResultPanesTest, EveryPaneInFrontShowsTheTestJustTaken)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    CSpectDataInfo earlier = TakeTest(view);
    for (const PaneTab& tab : view->PaneTabs()) {
        SCOPED_TRACE(tab.caption.ToUtf8());
        Activate(view, tab.window);
        ASSERT_TRUE(tab.window->isVisible());
        const CSpectDataInfo test = TakeTest(view);
        ASSERT_NE(test.x, earlier.x);
        ExpectShowsTest(view, tab.window, test, earlier);
        earlier = test;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(PanesShownLaterTest, HiddenPanesShowTheTestOnceShown)
{
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    // Each pane is drawn once with a first test, then hidden behind the data list.
    TakeTest(view);
    for (const PaneTab& tab : view->PaneTabs())
        Activate(view, tab.window);
    Activate(view, const_cast<CDlgDataList*>(&view->DataListPane()));
    const CSpectDataInfo earlier = TakeTest(view);
    const CSpectDataInfo test = TakeTest(view);
    for (const PaneTab& tab : view->PaneTabs()) {
        SCOPED_TRACE(tab.caption.ToUtf8());
        Activate(view, tab.window);
        ExpectShowsTest(view, tab.window, test, earlier);
    }
}

// The report prints from the test and the settings: right after a test, with
// the spectrum never shown, it reads the same as after every tab was shown.
TEST_F(PanesShownLaterTest, TheReportIsTheSameBeforeAndAfterEveryTabWasShown)
{
#ifndef KOLM_PDFTOTEXT
    GTEST_SKIP() << "pdftotext is not installed";
#else
    CKOLMView* view = Start();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(view->SpectrumPane().isVisible());
    TakeTest(view);
    const int english = g_english;
    const auto print = [&](int language, const char* name) {
        g_english = language;
        const QString pdf = QString::fromStdString((folder.Path() / name).string());
        EXPECT_TRUE(view->PrintReportToFile(pdf));
        return PdfText(pdf);
    };
    const std::string englishBefore = print(1, "en_before.pdf");
    const std::string chineseBefore = print(0, "zh_before.pdf");
    for (const PaneTab& tab : view->PaneTabs())
        Activate(view, tab.window);
    EXPECT_EQ(print(1, "en_after.pdf"), englishBefore);
    EXPECT_EQ(print(0, "zh_after.pdf"), chineseBefore);
    g_english = english;
    // The spectrum's read-out is the test's: a point of it, with its unit.
    EXPECT_NE(englishBefore.find("Wave:"), std::string::npos);
    EXPECT_NE(englishBefore.find("uW/cm\u00B2/nm"), std::string::npos);
    EXPECT_NE(englishBefore, chineseBefore);
#endif
}

// A pane is a part of the main window: the keys that end a dialog leave it
// in place, wherever in the pane they are typed. A tool dialog still ends on Escape.
TEST_F(ResultPanesTest, EscapeAndEnterLeaveEveryPaneInPlace)
{
    ASSERT_TRUE(app.InitInstance({}, "en_US.UTF-8"));
    CKOLMView* view = app.GetMainWnd()->GetActiveView();
    ASSERT_TRUE(WaitUntil([&] { return view->IsInitialized(); }));
    for (const PaneTab& tab : view->PaneTabs()) {
        SCOPED_TRACE(tab.caption.ToUtf8());
        Activate(view, tab.window);
        // The pane and every control that takes the keyboard, buttons aside
        // (Enter on a button is that button's press).
        QList<QWidget*> targets{tab.window};
        for (QWidget* child : tab.window->findChildren<QWidget*>())
            if ((child->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractButton*>(child))
                targets << child;
        for (QWidget* target : targets) {
            for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                QApplication::sendEvent(target, &release);
            }
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(tab.window->isVisible());
    }

    CDlgBarCode dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
