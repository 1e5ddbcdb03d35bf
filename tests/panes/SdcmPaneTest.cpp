// The SDCM pane: the single-precision value and the automatic choice, the combo
// of ticked standards, what the chart draws, and the popup's command.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "ChartTestSupport.h"
#include "panes/CDlgSDCM.h"
#include "panes/DrawSdcmEllipses.h"
#include "panes/SdcmStandardChoice.h"
#include "platform/gui/ResourceModule.h"
#include "resources/zh/ChineseResources.h"

namespace {

// Checks an SDCM pane from the arithmetic outwards: first the step value and the choice of a
// standard as plain functions, then the chart by reading pixels of a rendered image, then the pane
// object with its combo box and popup. The pane tests share a fixture that owns the record, the
// list of standards and the current ellipse and hands the pane pointers to them, so a test changes
// its own members and sees the pane react. A drawing call is also what stores the chosen standard,
// so those tests draw first and then read the current ellipse.
const QColor kGreen(0, 255, 0);
// A round standard: g11 = g22 = 1e4, so one step is 0.0001 in any direction.
SdcmEllipse Round(const char* name, float x, float y, int checked = 1)
{
    SdcmEllipse s;
    s.m_name = CString(name);
    s.m_x = x;
    s.m_y = y;
    s.m_g11 = 1.0e4f;
    s.m_g22 = 1.0e4f;
    // The window's lower left corner lies 0.015 and 0.02 below the centre, which puts the centre
    // in the middle of a 600 x 400 chart: 0.015 * 20000 = 300 and 0.02 * 10000 = 200 pixels.
    s.m_xs = x - 0.015f;
    s.m_ys = y - 0.02f;
    s.m_checked = checked;
    return s;
}

TEST(SdcmChoice, ValueInSinglePrecision)
{
    // With dx = dy = 0.001, q = (86 - 2 * 40 + 45) * 1e-6, and the value is 100 * sqrt(q) = 0.714.
    // The mixed term counts twice.
    SdcmEllipse s;
    s.m_x = 0.3f;
    s.m_y = 0.3f;
    s.m_g11 = 86.0f;
    s.m_g12 = -40.0f;
    s.m_g22 = 45.0f;
    // q = 0.000051 for dx = dy = 0.001.
    EXPECT_NEAR(SdcmChoiceValue(s, 0.301f, 0.301f), 0.714f, 5e-4f);
    EXPECT_EQ(SdcmChoiceValue(s, 0.3f, 0.3f), 0.0f);
    // With dy = 0 only g11 matters: q = -86 * 1e-6, whose square root is NaN.
    s.m_g11 = -86.0f;
    EXPECT_TRUE(std::isnan(SdcmChoiceValue(s, 0.301f, 0.3f))) << "a negative q gives no number";
}

TEST(SdcmChoice, AutomaticAndPickedStandards)
{
    const float px = 0.4f, py = 0.4f;
    // combo is 0 for Auto, or k for the k-th ticked standard; expected is an index into the whole
    // list, unticked entries included.
    struct Case {
        const char* what;
        std::vector<SdcmEllipse> list;
        int combo;
        int expected;
    };
    // Offsets turn into steps by dividing by 0.0001, so 0.000321 is 3.21 steps and 0.2 is 2000.
    // That is why B and C in the far-away case are both beyond the 1000-step limit and the result
    // falls back to index 0.
    const Case cases[] = {
        {"3.21 and 2.70: the second", {Round("A", px + 0.000321f, py), Round("B", px, py + 0.00027f)}, 0, 1},
        {"an exact hit after another exact hit: the earlier", {Round("A", px, py), Round("B", px, py)}, 0, 0},
        {"an exact hit wins", {Round("A", px + 0.001f, py), Round("B", px, py)}, 0, 1},
        {"none ticked: the first, though unticked", {Round("A", px, py, 0), Round("B", px, py, 0)}, 0, 0},
        {"all 1000 steps or more away: the first",
         {Round("A", px + 0.5f, py, 0), Round("B", px + 0.2f, py), Round("C", px, py + 0.3f)},
         0,
         0},
        {"unticked nearer standards are passed over", {Round("A", px, py, 0), Round("B", px + 0.0005f, py)}, 0, 1},
        {"second and fourth ticked, entry 2: the fourth",
         {Round("A", px, py, 0), Round("B", px, py), Round("C", px, py, 0), Round("D", px + 0.01f, py)},
         2,
         3},
        {"entry 1: the second", {Round("A", px, py, 0), Round("B", px, py), Round("C", px, py)}, 1, 1},
        {"an entry past the ticked ones counts as Auto",
         {Round("A", px + 0.001f, py), Round("B", px, py, 0), Round("C", px, py)},
         5,
         2},
        {"empty list", {}, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSdcmStandard(c.list, c.combo, px, py), c.expected) << c.what;

    // A standard whose metric is negative in that direction never wins.
    SdcmEllipse broken = Round("X", px + 0.0001f, py);
    // The offset of 0.0001 gives q = -1e4 * 1e-8, so the value is NaN. C, 9 steps away, must still
    // be found after it, and A is unticked.
    broken.m_g11 = -1.0e4f;
    EXPECT_EQ(ChooseSdcmStandard({Round("A", px, py, 0), broken, Round("C", px + 0.0009f, py)}, 0, px, py), 2);
}

TEST(SdcmChart, EllipsesCentreAndPointOnTheWindow)
{
    // 600 x 400: f = 100, h = 50, so x has 20000 and y 10000 pixels per unit.
    SdcmEllipse s = Round("S", 0.4f, 0.4f);
    CSpectDataInfo record;
    // 0.005 * 20000 = 100 pixels, so the cross belongs at x = 400.
    record.x = 0.4f + 0.005f;  // one cell right of the centre
    record.y = 0.4f;
    const QImage image =
        RenderChart(600, 400, [&](CDC* dc) { DrawSdcmEllipses(CRect(0, 0, 600, 400), dc, s, record, 0); });
    // Centre at (300, 200); 5 steps = 0.0005: 10 pixels across, 5 up and down; 6 steps 12 and 6.
    EXPECT_TRUE(ColourNear(image, 310, 200, kGreen));
    EXPECT_TRUE(ColourNear(image, 290, 200, kGreen));
    EXPECT_TRUE(ColourNear(image, 300, 195, kGreen));
    EXPECT_TRUE(ColourNear(image, 312, 200, kGreen)) << "the 6-step ellipse's first chord";
    EXPECT_TRUE(ColourNear(image, 300, 205, kGreen)) << "the centre circle, radius h div 10";
    // The cross at (400, 200) (within a pixel: the chromaticities are floats), half-length h div 5 = 10.
    EXPECT_TRUE(ColourNear(image, 395, 200, kRed));
    EXPECT_TRUE(ColourNear(image, 400, 193, kRed));
    // 12 pixels from the cross's middle, just past its 10-pixel arm.
    EXPECT_NE(PixelAt(image, 412, 200), kRed);

    // Left of the window and above it: the cross sits on the frame's corner.
    record.x = 0.2f;
    // Unclamped, the point would lie 3700 pixels left of the window and about 4800 above its top
    // edge.
    record.y = 0.9f;
    const QImage outside =
        RenderChart(600, 400, [&](CDC* dc) { DrawSdcmEllipses(CRect(0, 0, 600, 400), dc, s, record, 0); });
    // From the corner (0, 0) only the right and the lower arm fall inside the image, so one pixel
    // on each is checked.
    EXPECT_TRUE(ColourNear(outside, 5, 0, kRed));
    EXPECT_TRUE(ColourNear(outside, 0, 5, kRed));
    EXPECT_EQ(CountColour(outside, kRed, 20, 20, 600, 400), 0);
}

TEST(SdcmChart, PrinterFormIsBlackAndBlue)
{
    const SdcmEllipse s = Round("S", 0.4f, 0.4f);
    CSpectDataInfo record;
    record.x = 0.4f;
    record.y = 0.4f;
    // The window at (10, 10): centre (310, 210), grid rows at 60, 110, …
    const auto draw = [&](int print, const QColor& background) {
        // The image is 20 pixels larger each way than the chart, leaving a 10-pixel margin so that
        // both sides of the frame can be seen.
        return RenderChart(
            620, 420, [&](CDC* dc) { DrawSdcmEllipses(CRect(10, 10, 610, 410), dc, s, record, print); }, background);
    };
    const QImage screen = draw(0, kChartBackground);
    const QImage printed = draw(1, QColor(Qt::white));
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    EXPECT_TRUE(ColourNear(printed, 320, 210, blue));
    EXPECT_TRUE(ColourNear(screen, 320, 210, kGreen));
    EXPECT_EQ(CountColour(printed, kGreen, 0, 0, 620, 420), 0);
    EXPECT_EQ(CountColour(screen, blue, 0, 0, 620, 420), 0);
    // A strip one pixel high across the left edge at x = 10. Row 135 lies between the grid rows
    // 110 and 160, so only frame pixels are counted.
    EXPECT_EQ(CountColour(printed, black, 6, 135, 14, 136), 2) << "a 2-pixel black frame";
    EXPECT_EQ(CountColour(screen, QColor(Qt::white), 6, 135, 14, 136), 1);
    // The grid is dotted on paper.
    const int dots = CountColour(printed, black, 20, 60, 600, 61);
    // The strip is 580 pixels long: a missing line would give too few black pixels, a solid one
    // more than 500.
    EXPECT_GT(dots, 150);
    EXPECT_LT(dots, 500);
    EXPECT_TRUE(ColourNear(screen, 305, 210, kRed) && ColourNear(printed, 305, 210, kRed)) << "the cross on both";
}

TEST(SdcmChart, MetricNegativeInSomeDirectionsDrawsTheRest)
{
    SdcmEllipse s = Round("S", 0.4f, 0.4f);
    s.m_g11 = 100.0f;
    s.m_g22 = 100.0f;
    s.m_g12 = 200.0f;  // M(θ) = 100 (1 + 2 sin 2θ): no radius between 105° and 165°
    const QImage image =
        RenderChart(600, 400, [&](CDC* dc) { DrawSdcmEllipses(CRect(0, 0, 600, 400), dc, s, CSpectDataInfo(), 0); });
    // At 45° M = 300: 5 steps are 0.05 / √300 along the diagonal.
    const double r = 0.05 / std::sqrt(300.0) * std::sqrt(0.5);
    // r is the offset along each axis, about 0.00204, which lands at pixel (340, 179). The scales
    // differ, so the same offset is 40 pixels across but 20 up.
    EXPECT_TRUE(ColourNear(image, int(300 + r * 20000), int(200 - r * 10000), kGreen));
}

// Base classes are constructed before members, so QtAppFirst comes before m_pane. Keep it a base:
// as a member declared after the pane it would come too late.
class SdcmPaneTest : public testing::Test, private QtAppFirst, public PaneCommandListener {
protected:
    SdcmPaneTest()
    {
        SetProgramResources(ChineseResourceTables());
        // B and D are ticked, making them combo entries 1 and 2. The record sits exactly on A, B
        // and C, while D is 100 steps away, so Auto has to skip A and settle on B.
        m_info.m_ellipses = {Round("A", 0.4f, 0.4f, 0), Round("B", 0.4f, 0.4f), Round("C", 0.4f, 0.4f, 0),
                             Round("D", 0.41f, 0.4f)};
        m_record.x = 0.4f;
        m_record.y = 0.4f;
        // The pane works on the fixture's own objects through these pointers, so later changes to
        // m_info or m_record need no further call to hand them over.
        m_pane.m_pSpectData = &m_record;
        m_pane.m_pCurEllipse = &m_current;
        m_pane.m_pSdcmInfo = &m_info;
        m_pane.SetListener(this);
        m_pane.Create(nullptr);
    }
    void OnPaneCommand(UINT id) override { m_commands.push_back(id); }
    // Tests flip m_enabled to play a view that refuses the command.
    bool PaneCommandEnabled(UINT) const override { return m_enabled; }

    std::vector<QString> ComboTexts() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < m_pane.m_standardCombo->count(); ++i)
            texts.push_back(m_pane.m_standardCombo->itemText(i));
        return texts;
    }
    // The image is thrown away; callers want the side effect on m_current.
    void Draw()
    {
        RenderChart(600, 400, [&](CDC* dc) { m_pane.DrawSdcmEllipses(CRect(0, 0, 600, 400), dc, 0); });
    }

    // The objects the pane points to are declared before it, so they are destroyed after it.
    CSDCMInfo m_info;
    CSpectDataInfo m_record;
    SdcmEllipse m_current;
    CDlgSDCM m_pane;
    std::vector<UINT> m_commands;
    bool m_enabled = true;
};

TEST_F(SdcmPaneTest, ComboHoldsAutoAndTheTickedStandards)
{
    m_pane.FillSdcmStandardCombo();
    // The second fill must replace the entries, not append them again.
    m_pane.FillSdcmStandardCombo();
    EXPECT_EQ(ComboTexts(), (std::vector<QString>{"Auto", "B", "D"}));

    m_pane.m_standardCombo->setCurrentIndex(2);
    // TRUE copies from the control into m_nStandard; selecting the entry alone is not what the
    // test relies on.
    m_pane.UpdateData(TRUE);
    EXPECT_EQ(m_pane.m_nStandard, 2);
    Draw();
    EXPECT_EQ(m_current.m_name, CString("D")) << "the drawing stores the choice in the current ellipse";

    // Set directly, without touching the combo: the drawing goes by the member.
    m_pane.m_nStandard = 0;
    Draw();
    EXPECT_EQ(m_current.m_name, CString("B")) << "Auto: the nearest ticked standard";
}

TEST_F(SdcmPaneTest, RefillWithFewerStandardsFallsBackToAuto)
{
    m_pane.FillSdcmStandardCombo();
    m_pane.m_nStandard = 2;
    // Unticking D leaves Auto and B, so the stored choice 2 no longer names an entry.
    m_info.m_ellipses[3].m_checked = 0;
    m_pane.FillSdcmStandardCombo();
    EXPECT_EQ(ComboTexts(), (std::vector<QString>{"Auto", "B"}));
    EXPECT_EQ(m_pane.m_nStandard, 0);
    EXPECT_EQ(m_pane.m_standardCombo->currentIndex(), 0);

    m_pane.m_nStandard = 1;
    m_pane.FillSdcmStandardCombo();
    EXPECT_EQ(m_pane.m_nStandard, 1) << "a choice that still names an entry stays";
}

TEST_F(SdcmPaneTest, FirstPaintFillsTheCombo)
{
    m_pane.resize(640, 480);
    m_pane.show();
    // grab() paints the chart at once, so the test itself never calls the fill function.
    m_pane.m_chart->grab();
    EXPECT_EQ(m_pane.m_comboFilled, 1);
    EXPECT_EQ(ComboTexts(), (std::vector<QString>{"Auto", "B", "D"}));
    EXPECT_EQ(m_current.m_name, CString("B"));
}

TEST_F(SdcmPaneTest, EmptyListDrawsNothingAndKeepsTheCurrentEllipse)
{
    m_info.m_ellipses.clear();
    // A marker name that would be overwritten if drawing stored any choice.
    m_current.m_name = CString("before");
    Draw();
    EXPECT_EQ(m_current.m_name, CString("before"));
}

TEST_F(SdcmPaneTest, PopupCommandReachesTheListener)
{
    QMenu* menu = m_pane.CreatePopupMenu();
    // Stops the test here if the count is wrong, since the lines below index the first action.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("色容差管理..."));
    EXPECT_EQ(m_pane.GetDlgItemText(IDC_SDCM_SELECT_LABEL), CString(u"色容差选择:"));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(m_commands, (std::vector<UINT>{32802}));

    // What the view would not run now shows greyed and does nothing.
    m_enabled = false;
    // A new menu is created because the enabled state is checked on the one built after m_enabled
    // changed.
    std::unique_ptr<QMenu> off(m_pane.CreatePopupMenu());
    EXPECT_FALSE(off->actions()[0]->isEnabled());
    off->actions()[0]->trigger();
    // Still the one command from the first menu; a disabled action ignores trigger().
    EXPECT_EQ(m_commands.size(), 1u);
}

TEST_F(SdcmPaneTest, RightClickOnTheChartShowsThePopup)
{
    m_pane.resize(640, 480);
    m_pane.show();
    QApplication::processEvents();
    QString shown;
    // The popup runs its own loop: read its item and close it from there.
    QTimer::singleShot(0, [&] {
        // With no popup open the cast gives null, shown stays empty and the final comparison
        // fails.
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = popup->actions().value(0)->text();
            // Closing the popup ends its loop, which lets the event call that opened it return.
            popup->close();
        }
    });
    const QPointF at(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, at, m_pane.m_chart->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(m_pane.m_chart, &press);
    // The last-but-one argument is the set of buttons still held, so it is empty on release,
    // unlike on the press.
    QMouseEvent release(QEvent::MouseButtonRelease, at, m_pane.m_chart->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(m_pane.m_chart, &release);
    EXPECT_EQ(shown, QString::fromUtf8("色容差管理..."));
}

}  // namespace
