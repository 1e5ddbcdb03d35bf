// The colour-rendering chart on the rectangle (10, 10, 790, 390) of an 800 x 400
// image: its geometry, where the bars end, and the radar polygon's vertices.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "panes/CDlgCRI.h"
#include "panes/DrawCriBars.h"

namespace {

const CRect kChart(10, 10, 790, 390);
const QColor kBarOutline(200, 200, 200);
// Rows start at top2 + margin = 70 and are rowH + gap = 18 apart.
constexpr int RowTop(int row) { return 70 + 18 * row; }

QImage DrawBars(const CSpectDataInfo& record)
{
    return RenderChart(800, 400, [&](CDC* dc) { DrawCriBars(kChart, dc, record, 0); });
}

TEST(CriBars, LayoutOfTheReferenceRectangle)
{
    const CriBarsLayout g(kChart);
    EXPECT_EQ(g.barsRight, 525);
    EXPECT_EQ(g.cellA, 28);
    EXPECT_EQ(g.zeroX, 262);
    EXPECT_EQ(g.radarLeft, 535);
    EXPECT_EQ(g.top2, 64);
    EXPECT_EQ(g.bottom, 363);
    EXPECT_EQ(g.rowH, 17);
    EXPECT_EQ(g.gap, 1);
    EXPECT_EQ(g.margin, 6);
    EXPECT_EQ(g.radius, 102);
    EXPECT_EQ(g.ringStep, 12);
    EXPECT_EQ(g.cx, 662);
    EXPECT_EQ(g.cy, 200);
}

TEST(CriBars, BarsEndWhereTheScalePutsTheirValues)
{
    struct Case {
        int row;  // 0 Ra, i Ri
        float value;
        int end;  // the pixel just past the bar's far edge (from zero)
    };
    const Case cases[] = {
        {0, 80.0f, 441},  {9, -20.0f, 217}, {15, 100.0f, 486}, {9, -150.0f, 38},  // limited to the scale's -100
        {0, 150.0f, 598},                                                         // Ra is not limited
        {3, 0.0f, 262},
    };
    for (const Case& c : cases) {
        CSpectDataInfo record;
        record.HasData = 1;
        (c.row == 0 ? record.Ra : record.Ri[c.row - 1]) = c.value;
        const QImage image = DrawBars(record);
        const int y = RowTop(c.row) + 1;  // the bar's top outline
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        if (c.value > 0) {
            EXPECT_EQ(PixelAt(image, c.end - 1, y), kBarOutline);
            EXPECT_EQ(PixelAt(image, c.end, y), kChartBackground);
            EXPECT_EQ(PixelAt(image, (262 + c.end) / 2, y), kBarOutline);
        } else if (c.value < 0) {
            EXPECT_EQ(PixelAt(image, c.end, y), kBarOutline);
            EXPECT_EQ(PixelAt(image, c.end - 1, y), kChartBackground);
        } else {
            EXPECT_NE(PixelAt(image, 263, y), kBarOutline) << "an empty bar";
        }
    }
}

TEST(CriBars, RadarVerticesFollowTheRingScale)
{
    CSpectDataInfo record;
    record.HasData = 1;
    // R1 straight up: 100 on the outer ring (8N = 96), R9 below -100 at the centre.
    record.Ri[0] = 100.0f;
    record.Ri[8] = -150.0f;
    const QImage image = DrawBars(record);
    EXPECT_TRUE(ColourNear(image, 662, 200 - 96, kRed)) << "R1 on the outer ring";
    EXPECT_EQ(PixelAt(image, 662, 200), kRed) << "R9 at the centre, over the white dot";

    record.Ri[8] = 0.0f;
    const QImage zero = DrawBars(record);
    EXPECT_EQ(PixelAt(zero, 662, 200), QColor(Qt::white)) << "the centre dot without a vertex on it";
    // R2 is 0: on the zero ring (radius 48), 24 degrees clockwise from R1.
    EXPECT_TRUE(ColourNear(zero, 662 + 19, 200 - 43, kRed)) << "a zero vertex on the zero ring";
}

TEST(CriBars, RecordWithoutDataShowsNoBarsAndNoPolygon)
{
    CSpectDataInfo record;
    record.Ra = 80.0f;
    record.Ri[0] = 90.0f;
    const QImage image = DrawBars(record);
    EXPECT_EQ(CountColour(image, kBarOutline, 10, 64, 525, 363), 0);
    EXPECT_EQ(CountColour(image, kRed, 535, 10, 790, 390), 0);
    // Rings and spokes are there: the zero ring crosses the vertical through the centre.
    EXPECT_EQ(PixelAt(image, 662, 200 + 47), QColor(Qt::white));
}

TEST(CriBars, PrinterFormDrawsBlackTwoPixelFrames)
{
    CSpectDataInfo record;
    record.HasData = 1;
    record.Ra = 80.0f;
    const QImage screen = DrawBars(record);
    const QImage printed = RenderChart(
        800, 400, [&](CDC* dc) { DrawCriBars(kChart, dc, record, 1); }, QColor(Qt::white));
    const QColor black(0, 0, 0);
    // Below the bars, beside the left frame.
    EXPECT_EQ(PixelAt(screen, 10, 375), QColor(Qt::white));
    EXPECT_EQ(CountColour(printed, black, 7, 375, 14, 376), 2) << "the left frame, two pixels wide";
    EXPECT_EQ(CountColour(screen, QColor(Qt::white), 7, 375, 14, 376), 1);
    // The Ra bar is outlined in black on paper.
    EXPECT_EQ(PixelAt(printed, 300, RowTop(0) + 1), black);
}

// The names R10-R15 are the widest: on screen and on a 600 dpi page they end
// left of the bar plot's frame, one cell into the chart.
TEST(CriBars, BarNamesStayLeftOfTheBarPlotFrame)
{
    CSpectDataInfo record;
    record.HasData = 1;
    record.Ra = 84.0f;
    for (float& r : record.Ri)
        r = 50.0f;
    struct Case {
        int print;
        CRect chart;
        QColor background;
    };
    const Case cases[] = {
        {0, kChart, kChartBackground},
        {0, CRect(5, 5, 1195, 455), kChartBackground},
        {1, CRect(40, 40, 4340, 1340), QColor(Qt::white)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "print " << c.print << " width " << c.chart.Width());
        const QImage image = RenderChart(
            c.chart.right + 10, c.chart.bottom + 10, [&](CDC* dc) { DrawCriBars(c.chart, dc, record, c.print); },
            c.background);
        const CriBarsLayout g(c.chart);
        const int frame = g.left + g.cellA;
        // Pixels of a row that are not the background (names are drawn smoothed).
        const auto drawn = [&](int row, int x0, int x1) {
            const int top = g.RowTop(row);
            return (x1 - x0) * g.rowH - CountColour(image, c.background, x0, top, x1, top + g.rowH);
        };
        for (int row = 0; row < 16; ++row) {
            EXPECT_GT(drawn(row, g.left + 2, frame - 3), 0) << "row " << row;
            // Clear of the frame, and between the frame and the first grid line nothing is drawn.
            EXPECT_EQ(drawn(row, frame - 2, frame - 1), 0) << "row " << row;
            EXPECT_EQ(drawn(row, frame + 3, g.left + 3 * g.cellA - 2), 0) << "row " << row;
        }
    }
}

TEST(CriBars, PaneKeepsTheChartAtLeast400By200)
{
    EnsureQtApp();
    CDlgCRI pane;
    CSpectDataInfo record;
    pane.m_pSpectData = &record;
    pane.Create(nullptr);
    pane.show();
    pane.resize(300, 150);
    QApplication::processEvents();
    EXPECT_EQ(pane.m_chart->width(), 400);
    EXPECT_EQ(pane.m_chart->height(), 200);
    pane.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(pane.m_chart->geometry(), QRect(5, 5, 690, 490));
}

}  // namespace
