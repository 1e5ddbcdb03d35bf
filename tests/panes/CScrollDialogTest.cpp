// The scrolling pane base: bar numbers, content offsets, and the content
// returning home when the bar goes away.
#include <gtest/gtest.h>

#include <memory>

#include "PaneTestSupport.h"
#include "panes/CScrollDialog.h"

namespace {

// Room a window bar takes in this style.
int BarThickness() { return QScrollBar(Qt::Vertical).sizeHint().width(); }

TEST(ScrollBarStateTest, NewPositionOfEveryRequest)
{
    // Range 1 … 400 with a page of 300: positions 1 … 101.
    const struct {
        int position;
        UINT code;
        int expected;
    } cases[] = {
        {50, SB_LINEUP, 49}, {1, SB_LINEUP, 1},     {50, SB_LINEDOWN, 51},      {101, SB_LINEDOWN, 101},
        {50, SB_PAGEUP, 1},  {1, SB_PAGEDOWN, 101}, {50, SB_THUMBPOSITION, -1}, {50, SB_THUMBTRACK, 77},
        {50, SB_TOP, 1},     {50, SB_BOTTOM, 101},  {50, SB_ENDSCROLL, -1},
    };
    for (const auto& c : cases) {
        ScrollBarState bar;
        bar.SetInfo(1, 400, 300, c.position);
        bar.SetTrackPosition(77);
        EXPECT_EQ(bar.NewPosition(c.code), c.expected) << "code " << c.code << " at " << c.position;
    }
}

// A pane of 400 x 300 with one child control at 10, 20.
class ScrollPaneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        pane = std::make_unique<CScrollDialog>(157);
        pane->resize(400, 300);
        child = new QWidget(pane.get());
        child->setGeometry(10, 20, 50, 50);
        pane->Create(nullptr);
        pane->show();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CScrollDialog> pane;
    QWidget* child = nullptr;
};

TEST_F(ScrollPaneFixture, FullSizePaneShowsNoBarAndKeepsItsContent)
{
    pane->resize(420, 300);
    EXPECT_FALSE(pane->BarState(SB_HORZ).Visible());
    EXPECT_FALSE(pane->BarState(SB_VERT).Visible());
    EXPECT_EQ(pane->m_hScrollPos, 1);
    EXPECT_EQ(child->pos(), QPoint(10, 20));
}

TEST_F(ScrollPaneFixture, NarrowerPaneScrollsItsContentByTheBar)
{
    // Tall enough that the horizontal bar leaves the full content height.
    pane->resize(300, 400);
    const ScrollBarState& bar = pane->BarState(SB_HORZ);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.Minimum(), 1);
    EXPECT_EQ(bar.Last(), 101);
    EXPECT_FALSE(pane->BarState(SB_VERT).Visible());

    pane->OnHScroll(SB_BOTTOM, 0);
    EXPECT_EQ(child->pos(), QPoint(-90, 20));
    EXPECT_EQ(pane->m_hScrollPos, 101);
    pane->OnHScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(child->pos(), QPoint(-90, 20));
    pane->OnHScroll(SB_THUMBTRACK, 41);
    EXPECT_EQ(child->pos(), QPoint(-30, 20));
    pane->OnHScroll(SB_THUMBPOSITION, 41);
    EXPECT_EQ(child->pos(), QPoint(-30, 20));
    pane->OnHScroll(SB_TOP, 0);
    EXPECT_EQ(child->pos(), QPoint(10, 20));
}

TEST_F(ScrollPaneFixture, GrowingPanePullsTheContentBackByTheDifference)
{
    const int bar = BarThickness();
    pane->resize(300, 200);
    pane->OnHScroll(SB_BOTTOM, 0);
    pane->OnVScroll(SB_BOTTOM, 0);
    EXPECT_EQ(child->pos(), QPoint(-90 - bar, -80 - bar));

    pane->resize(340, 200);
    EXPECT_EQ(pane->BarState(SB_HORZ).Position(), 61 + bar);
    EXPECT_EQ(child->pos(), QPoint(-50 - bar, -80 - bar));

    // Growing past the content: the bars go and nothing stays offset.
    pane->resize(500, 400);
    EXPECT_FALSE(pane->BarState(SB_HORZ).Visible());
    EXPECT_EQ(pane->m_hScrollPos, 1);
    EXPECT_EQ(pane->m_vScrollPos, 1);
    EXPECT_EQ(child->pos(), QPoint(10, 20));

    // Shrinking again and scrolling moves from home, not from the old offset.
    pane->resize(300, 300);
    pane->OnHScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(child->pos(), QPoint(9, 20));
}

// The bars take their room from the client area: the strip under a bar is
// still reachable, so a bar that covers it brings the other bar along.
TEST_F(ScrollPaneFixture, BarsLeaveNoContentOutOfReach)
{
    const int bar = BarThickness();
    pane->resize(300, 300);
    EXPECT_TRUE(pane->BarState(SB_VERT).Visible());
    EXPECT_EQ(pane->BarState(SB_HORZ).Page(), 300 - bar);
    EXPECT_EQ(pane->BarState(SB_VERT).Page(), 300 - bar);
    pane->OnHScroll(SB_BOTTOM, 0);
    pane->OnVScroll(SB_BOTTOM, 0);
    // The content's far corner (400, 300) now meets the corner between the bars.
    EXPECT_EQ(child->pos(), QPoint(10 - (100 + bar), 20 - bar));
}

TEST_F(ScrollPaneFixture, ScrollingOnePaneLeavesAnotherAlone)
{
    CScrollDialog other(157);
    other.resize(400, 300);
    auto* otherChild = new QWidget(&other);
    otherChild->move(10, 20);
    other.Create(nullptr);
    other.show();
    other.resize(300, 300);
    pane->resize(300, 300);

    pane->OnHScroll(SB_BOTTOM, 0);
    EXPECT_EQ(otherChild->pos(), QPoint(10, 20));
    EXPECT_EQ(other.m_hScrollPos, 1);
}

// A pane that keeps the plain dialog initialisation never moves its content.
class PlainInitPane : public CScrollDialog {
public:
    PlainInitPane() : CScrollDialog(158) {}

protected:
    BOOL OnInitDialog() override { return CDialog::OnInitDialog(); }
};

TEST(ScrollPaneWithoutBarsTest, ResizingNeverMovesTheContent)
{
    EnsureQtApp();
    PlainInitPane pane;
    pane.resize(400, 300);
    auto* child = new QWidget(&pane);
    child->move(10, 20);
    pane.Create(nullptr);
    pane.show();
    for (QSize size : {QSize(100, 80), QSize(600, 500), QSize(50, 50)}) {
        pane.resize(size);
        EXPECT_EQ(child->pos(), QPoint(10, 20));
        EXPECT_FALSE(pane.BarState(SB_HORZ).Visible() && pane.BarState(SB_HORZ).Maximum() > 0);
    }
}

}  // namespace
