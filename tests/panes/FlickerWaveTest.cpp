// The flicker waveform in a 600 x 300 static (plot (50, 25) … (550, 275)): the
// wave's extreme pixels, an all-zero record, and samples that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartTestSupport.h"
#include "panes/CDlgFlicker.h"
#include "panes/DrawFlickerWave.h"

namespace {

const QColor kWave(0, 0, 96);
const CRect kStatic(0, 0, 600, 300);

// The image is taller than the static so that samples below the axis show.
QImage DrawWave(const CSpectDataInfo& record)
{
    return RenderChart(600, 400, [&](CDC* dc) { DrawFlickerWave(kStatic, dc, record, 0); });
}

// Top-most and bottom-most wave pixels, with the column of each.
struct Extremes {
    int topX = -1, topY = 1 << 30, bottomX = -1, bottomY = -1;
};

Extremes WaveExtremes(const QImage& image, int x0 = 0, int x1 = 600)
{
    Extremes e;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (image.pixelColor(x, y) == kWave) {
                if (y < e.topY)
                    e = {x, y, e.bottomX, e.bottomY};
                if (y > e.bottomY) {
                    e.bottomX = x;
                    e.bottomY = y;
                }
            }
    return e;
}

TEST(FlickerWave, PlotIsTheMiddleTenTwelfths)
{
    EXPECT_EQ(FlickerPlotRect(kStatic).left, 50);
    EXPECT_EQ(FlickerPlotRect(kStatic).top, 25);
    EXPECT_EQ(FlickerPlotRect(kStatic).right, 550);
    EXPECT_EQ(FlickerPlotRect(kStatic).bottom, 275);
}

TEST(FlickerWave, LargestSampleTouchesTheTopAndNegativeOnesFallBelowTheAxis)
{
    CSpectDataInfo record;
    for (float& s : record.FlickerData)
        s = 0.5f;
    record.FlickerData[200] = 2.0f;   // the scale: drawn at x = 50 + 100000 div 399 = 300, on the top edge
    record.FlickerData[100] = -0.4f;  // 275 + 250 * 0.2 = 325, at x = 50 + 50000 div 399 = 175
    const Extremes e = WaveExtremes(DrawWave(record));
    EXPECT_EQ(e.topY, 25);
    EXPECT_EQ(e.topX, 300);
    // A steep line's end pixel is the rasteriser's choice: within one pixel.
    EXPECT_NEAR(e.bottomY, 325, 1);
    EXPECT_NEAR(e.bottomX, 175, 1);
}

TEST(FlickerWave, EqualSamplesRunAlongTheTopEdge)
{
    CSpectDataInfo record;
    for (float& s : record.FlickerData)
        s = 0.5f;
    const QImage image = DrawWave(record);
    const Extremes e = WaveExtremes(image);
    EXPECT_EQ(e.topY, 25);
    EXPECT_EQ(e.bottomY, 25);
    EXPECT_EQ(PixelAt(image, 549, 25), kWave);
}

TEST(FlickerWave, AllZeroSamplesDrawAFlatLineOnTheTimeAxis)
{
    const QImage image = DrawWave(CSpectDataInfo());
    const Extremes e = WaveExtremes(image);
    EXPECT_EQ(e.topY, 275);
    EXPECT_EQ(e.bottomY, 275);
    EXPECT_EQ(PixelAt(image, 300, 275), kWave);
}

TEST(FlickerWave, SamplesThatAreNotNumbersLeaveAGap)
{
    CSpectDataInfo record;
    for (int i = 0; i < kFlickerSize; ++i)
        record.FlickerData[i] = i % 2 ? 0.25f : 0.5f;
    for (int i = 100; i < 110; ++i)
        record.FlickerData[i] = std::numeric_limits<float>::quiet_NaN();
    record.FlickerData[300] = std::numeric_limits<float>::infinity();
    const QImage image = DrawWave(record);
    // Samples 99 and 110 lie at x = 174 and 187; nothing is drawn in between.
    EXPECT_EQ(CountColour(image, kWave, 176, 0, 186, 400), 0);
    EXPECT_GT(CountColour(image, kWave, 160, 0, 174, 400), 0);
    // The infinite sample neither sets the scale nor draws: 0.5 still reaches the top edge.
    EXPECT_EQ(WaveExtremes(image).topY, 25);
    EXPECT_EQ(CountColour(image, kWave, 50 + 300 * 500 / 399, 0, 50 + 300 * 500 / 399 + 1, 400), 0);
}

TEST(FlickerWave, PaneDrawsItsRecordInItsStatic)
{
    EnsureQtApp();
    CDlgFlicker pane;
    CSpectDataInfo record;
    pane.m_pSpectData = &record;
    pane.Create(nullptr);
    pane.resize(610, 310);
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.m_chart->geometry(), QRect(5, 5, 600, 300));
    const QImage image = pane.m_chart->grab().toImage();
    EXPECT_EQ(image.pixelColor(300, 275), kWave);
    EXPECT_EQ(image.pixelColor(300, 150), kChartBackground);
}

}  // namespace
