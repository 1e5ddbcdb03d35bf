// The chroma pane: which region a point is given, and what the chart draws.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "panes/CDlgChroma.h"
#include "panes/DrawChromaRegion.h"
#include "panes/MatchChromaRegion.h"

namespace {

// A quadrilateral with its centre first, corners in order.
ChromaRegion Quad(const char* name, float x0, float y0, float x1, float y1)
{
    return MakeChromaRegion(CString(name), {(x0 + x1) / 2, x0, x1, x1, x0}, {(y0 + y1) / 2, y0, y0, y1, y1});
}

TEST(MatchChromaRegion, NamesTheRegionTheTableGives)
{
    const ChromaRegion a = Quad("A", 0.30f, 0.30f, 0.40f, 0.40f);
    const ChromaRegion rightOfA = Quad("B", 0.40f, 0.30f, 0.50f, 0.40f);
    // B's corner lies right beside the point (0.389, 0.35) that is inside A.
    const ChromaRegion nearCorner = Quad("N", 0.391f, 0.351f, 0.50f, 0.45f);
    // Three points: a centre and two corners, one of them on the point.
    const ChromaRegion fewPoints = MakeChromaRegion(CString("F"), {0.2f, 0.2f, 0.21f}, {0.2f, 0.2f, 0.21f});
    // Four equal corners: no area.
    const ChromaRegion noArea =
        MakeChromaRegion(CString("Z"), {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f});
    struct Case {
        const char* what;
        std::vector<ChromaRegion> regions;
        float x, y;
        int expected;
    };
    const Case cases[] = {
        {"inside one, a neighbour's corner nearer", {a, nearCorner}, 0.389f, 0.35f, 0},
        {"inside the last region", {a, rightOfA}, 0.45f, 0.38f, 1},
        {"outside all: the smallest excess", {rightOfA, a}, 0.2f, 0.35f, 1},
        {"equal excesses: the later region", {a, a}, 0.2f, 0.35f, 1},
        {"on an edge", {rightOfA, a, Quad("C", 0.6f, 0.6f, 0.7f, 0.7f)}, 0.30f, 0.35f, 1},
        {"on a shared edge: the later", {a, rightOfA}, 0.40f, 0.35f, 1},
        {"a region of three points only takes the nearest-corner step", {fewPoints, a}, 0.2f, 0.2f, 1},
        {"and alone it is named by its corner", {fewPoints}, 0.2f, 0.2f, 0},
        {"a region without area never has the smallest excess", {noArea, a}, 0.2f, 0.2f, 1},
        {"alone it is named by its corner", {noArea}, 0.21f, 0.2f, 0},
        {"far away: still the smallest excess", {rightOfA, a}, 50.0f, 0.35f, 0},
        {"empty list", {}, 0.3f, 0.3f, -1},
        {"no corner near and no excess", {fewPoints}, 50.0f, 50.0f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchChromaRegion(c.regions, c.x, c.y), c.expected) << c.what;
}

TEST(MatchChromaRegion, ExcessIsZeroInsideAndGrowsOutside)
{
    const ChromaRegion a = Quad("A", 0.30f, 0.30f, 0.40f, 0.40f);
    EXPECT_NEAR(ChromaAreaExcess(a, 0.35f, 0.35f), 0.0f, 1e-5f);
    const float near = ChromaAreaExcess(a, 0.41f, 0.35f);
    const float far = ChromaAreaExcess(a, 0.50f, 0.35f);
    EXPECT_GT(near, 0.0f);
    EXPECT_GT(far, near);
    // The point (0.5, 0.35) and the right edge make a triangle of 0.005, the quad 0.01.
    EXPECT_NEAR(far, 1.0f, 1e-4f);
}

class ChromaPaneTest : public testing::Test, private QtAppFirst {
protected:
    ChromaPaneTest()
    {
        m_pane.m_pSpectData = &m_record;
        m_pane.m_pChromaInfo = &m_info;
        m_pane.m_pCurRegion = &m_current;
        m_info.m_regions = {Quad("A", 0.30f, 0.30f, 0.40f, 0.40f), Quad("B", 0.40f, 0.30f, 0.50f, 0.40f)};
        m_current.m_name = CString("before");
    }
    QImage Draw()
    {
        return RenderChart(600, 400, [&](CDC* dc) { m_pane.DrawChromaRegion(CRect(0, 0, 600, 400), dc); });
    }

    CSpectDataInfo m_record;
    CChromaInfo m_info;
    ChromaRegion m_current;
    CDlgChroma m_pane;
};

TEST_F(ChromaPaneTest, DrawingStoresTheMatchedRegion)
{
    m_record.x = 0.45f;
    m_record.y = 0.32f;
    const QImage image = Draw();
    EXPECT_EQ(m_current.m_name, CString("B"));
    // The region fills the rectangle: its frame along the edges, red.
    EXPECT_EQ(PixelAt(image, 300, 0), kRed);
    EXPECT_EQ(PixelAt(image, 0, 200), kRed);
    // The cross at (300, 320) (f = 100, h = 50), half-length 10.
    EXPECT_TRUE(ColourNear(image, 292, 320, kRed));
    EXPECT_TRUE(ColourNear(image, 300, 312, kRed));
}

TEST_F(ChromaPaneTest, EmptyListKeepsTheRegionHeldBefore)
{
    m_info.m_regions.clear();
    m_current = Quad("held", 0.30f, 0.30f, 0.40f, 0.40f);
    m_pane.MatchChromaRegion();
    EXPECT_EQ(m_current.m_name, CString("held"));
    const QImage image = Draw();
    EXPECT_GT(CountColour(image, kRed, 0, 0, 600, 400), 100) << "the held region is drawn";
}

TEST_F(ChromaPaneTest, RegionWithoutWidthDrawsFrameGridAndCaptionOnly)
{
    // Corners on a vertical line, and a region of three points: nothing of them is drawn.
    m_info.m_regions = {
        MakeChromaRegion(CString("line"), {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, {0.3f, 0.2f, 0.3f, 0.4f, 0.5f}),
        MakeChromaRegion(CString("short"), {0.3f, 0.3f, 0.31f}, {0.3f, 0.3f, 0.31f})};
    for (float x : {0.3f, 0.31f}) {
        m_record.x = x;
        m_record.y = 0.3f;
        const QImage image = Draw();
        EXPECT_EQ(CountColour(image, kRed, 0, 0, 600, 400), 0) << x;
        EXPECT_EQ(PixelAt(image, 300, 0), QColor(Qt::white)) << "the frame";
        EXPECT_GT(CountColour(image, QColor(0, 0, 0), 80, 0, 300, 30), 20) << "the caption";
    }
}

TEST_F(ChromaPaneTest, RegionWithoutCentreDrawsNoDiamond)
{
    m_info.m_regions = {Quad("A", 0.30f, 0.30f, 0.40f, 0.40f)};
    m_record.x = 0.31f;
    m_record.y = 0.31f;
    const QImage with = Draw();
    // The centre maps to (300, 200) (within a pixel): a black diamond of half-size 2.
    EXPECT_GE(CountColour(with, QColor(0, 0, 0), 295, 195, 306, 206), 6);
    m_info.m_regions[0].m_hasCentre = 0;
    const QImage without = Draw();
    EXPECT_EQ(CountColour(without, QColor(0, 0, 0), 295, 195, 306, 206), 0);
}

}  // namespace
