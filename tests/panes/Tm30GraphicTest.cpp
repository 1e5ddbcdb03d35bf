// The TM-30 colour-vector graphic: where the polygons' vertices fall, what a
// record without polygons shows, the colour wheel, and the printed form on a
// 600 dpi PDF page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "ChartTestSupport.h"
#include "panes/CDlgTM30.h"
#include "panes/DrawTm30Graphic.h"
#include "resources/ResourceIds.h"
#include "resources/images/ResourceBitmaps.h"

namespace {

const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

QImage DrawGraphic(const CSpectDataInfo& record, int size = 300)
{
    return RenderChart(
        size + 20, size, [&](CDC* dc) { DrawTm30Graphic(dc, CRect(0, 0, size, size), record, 0); }, kWhite);
}

// A three-band source at 4000 K, updated as the view does after a test.
CSpectDataInfo ThreeBandRecord()
{
    CSpectDataInfo record;
    record.TypeCode = 2;
    record.CCT = 4000.0f;
    for (int nm = 380; nm <= 780; ++nm) {
        const auto band = [nm](double peak, double width) { return std::exp(-std::pow((nm - peak) / width, 2)); };
        record.Spect1nmData[nm - 380] = float(band(450, 12) + 0.8 * band(560, 50) + 0.5 * band(620, 20));
    }
    record.UpdateTm30();
    return record;
}

TEST(Tm30Graphic, PointsMapToTheThirdsOfTheRectangle)
{
    CSpectDataInfo record;
    record.GamutRef = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    record.GamutTest = {{1.6, 0}, {0, 0.5}, {-0.5, 0}, {0, -0.5}};
    const QImage image = DrawGraphic(record);
    EXPECT_TRUE(ColourNear(image, 250, 150, kBlue)) << "(1, 0) at the disc's right edge";
    EXPECT_TRUE(ColourNear(image, 150, 250, kBlue)) << "(0, 1) below the centre";
    EXPECT_TRUE(ColourNear(image, 50, 150, kBlue));
    EXPECT_TRUE(ColourNear(image, 150, 50, kBlue));
    EXPECT_TRUE(ColourNear(image, 310, 150, kRed)) << "(1.6, 0) beyond the right edge, not clipped";
    EXPECT_TRUE(ColourNear(image, 150, 200, kRed));
    EXPECT_TRUE(ColourNear(image, 100, 150, kRed));
}

TEST(Tm30Graphic, PolygonsOfAnUpdatedRecordPassThroughTheirVertices)
{
    const CSpectDataInfo updated = ThreeBandRecord();
    ASSERT_EQ(updated.GamutTest.size(), 16u);
    ASSERT_EQ(updated.GamutRef.size(), 16u);
    // Each polygon on its own, so that the other cannot cover a vertex.
    CSpectDataInfo testOnly = updated;
    testOnly.GamutRef.clear();
    CSpectDataInfo refOnly = updated;
    refOnly.GamutTest.clear();
    const QImage testImage = DrawGraphic(testOnly);
    const QImage refImage = DrawGraphic(refOnly);
    for (size_t i = 0; i < 16; ++i) {
        const GamutPoint t = updated.GamutTest[i];
        const GamutPoint r = updated.GamutRef[i];
        EXPECT_TRUE(ColourNear(testImage, int(150 + 100 * t.x), int(150 + 100 * t.y), kRed)) << "test bin " << i;
        EXPECT_TRUE(ColourNear(refImage, int(150 + 100 * r.x), int(150 + 100 * r.y), kBlue)) << "reference bin " << i;
        EXPECT_NEAR(std::hypot(r.x, r.y), 1.0, 1e-9);
    }
}

TEST(Tm30Graphic, RecordWithoutPolygonsShowsGridAndLegendOnly)
{
    const QImage image = DrawGraphic(CSpectDataInfo());
    // Below the legend (its texts and short lines sit around y = 25) nothing is red or blue.
    EXPECT_EQ(CountColour(image, kRed, 0, 50, 320, 300), 0);
    EXPECT_EQ(CountColour(image, kBlue, 0, 50, 320, 300), 0);
    EXPECT_GT(CountColour(image, kRed, 0, 0, 300, 50), 10) << "the legend's red line";
    EXPECT_GT(CountColour(image, kBlue, 0, 0, 300, 50), 10) << "the legend's blue line";
    // Dotted grid lines at 50, 100, … 250.
    const QColor black(0, 0, 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_GT(CountColour(image, black, 50 * k, 60, 50 * k + 1, 300), 60) << "vertical " << k;
        EXPECT_GT(CountColour(image, black, 0, 50 * k, 300, 50 * k + 1), 60) << "horizontal " << k;
    }
    EXPECT_EQ(CountColour(image, black, 75, 60, 76, 300), 0);
}

// A rectangle wider or taller than square draws the graphic in the largest
// centred square: the unit circle stays a circle, on screen and on paper.
TEST(Tm30Graphic, WheelStaysRoundInAnOblongRectangle)
{
    CSpectDataInfo record;
    record.GamutRef = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    struct Case {
        CRect r;
        int cx, cy;  // the square's centre; the unit circle has radius 100
    };
    const Case cases[] = {{CRect(0, 0, 500, 300), 250, 150}, {CRect(10, 0, 310, 420), 160, 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.Width() << " x " << c.r.Height());
        EXPECT_EQ(Tm30Square(c.r), CRect(c.cx - 150, c.cy - 150, c.cx + 150, c.cy + 150));
        for (int print : {0, 1}) {
            const QImage image = RenderChart(
                520, 430, [&](CDC* dc) { DrawTm30Graphic(dc, c.r, record, print); }, kWhite);
            EXPECT_TRUE(ColourNear(image, c.cx + 100, c.cy, kBlue)) << print;
            EXPECT_TRUE(ColourNear(image, c.cx, c.cy + 100, kBlue)) << print;
            EXPECT_TRUE(ColourNear(image, c.cx - 100, c.cy, kBlue)) << print;
            EXPECT_TRUE(ColourNear(image, c.cx, c.cy - 100, kBlue)) << print;
        }
    }
}

TEST(Tm30Graphic, PaneKeepsItsChartSquare)
{
    EnsureQtApp();
    CDlgTM30 pane;
    pane.Create(nullptr);
    pane.resize(810, 410);
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(pane.m_chart->geometry(), QRect(205, 5, 400, 400));
}

TEST(Tm30Graphic, ColourWheelIsThreeHundredPixelsWithALighterDisc)
{
    EnsureQtApp();
    const QImage wheel = LoadResBitmap(IDB_TM30_WHEEL);
    ASSERT_EQ(wheel.size(), QSize(300, 300));
    const auto lightness = [&](int x, int y) { return wheel.pixelColor(x, y).lightness(); };
    const auto saturation = [&](int x, int y) { return wheel.pixelColor(x, y).hsvSaturation(); };
    // Just inside and just outside radius 100 in four directions.
    const int inside[][2] = {{150 + 95, 150}, {150, 150 + 95}, {150 - 95, 150}, {150, 150 - 95}};
    const int outside[][2] = {{150 + 110, 150}, {150, 150 + 110}, {150 - 110, 150}, {150, 150 - 110}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(lightness(inside[i][0], inside[i][1]), lightness(outside[i][0], outside[i][1]) + 20) << i;
        EXPECT_LT(saturation(inside[i][0], inside[i][1]), saturation(outside[i][0], outside[i][1])) << i;
    }
    // Hue follows the angle: red-pink at 0, yellow-orange at 90 (downwards), green at 180, blue at 270.
    const QColor right = wheel.pixelColor(290, 150), down = wheel.pixelColor(150, 290);
    const QColor left = wheel.pixelColor(10, 150), up = wheel.pixelColor(150, 10);
    EXPECT_GT(right.red(), right.green());
    EXPECT_GT(down.red(), down.blue());
    EXPECT_GT(down.green(), down.blue());
    EXPECT_GT(left.green(), left.red());
    EXPECT_GT(up.blue(), up.red());
}

TEST(Tm30Graphic, PrintedOnAPdfPageWithTheWheelAndAFrame)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#else
    EnsureQtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("tm30.pdf");
    CSpectDataInfo record;
    record.GamutRef = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(1, 1), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer);
        DrawTm30Graphic(&dc, CRect(0, 0, 600, 600), record, 1);
    }
    const std::string prefix = dir.filePath("page").toStdString();
    const std::string command =
        std::string(KOLM_PDFTOPPM) + " -r 600 -png -singlefile '" + pdf.toStdString() + "' '" + prefix + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage page(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(page.isNull());
    // The wheel fills the rectangle: pale disc in the middle, coloured ring outside it.
    EXPECT_GT(page.pixelColor(300 + 120, 300 + 30).lightness(), 200);
    EXPECT_LT(page.pixelColor(585, 300).lightness(), 200);
    // The frame along the left edge and the reference point (1, 0) at x = 500.
    int frame = 0;
    for (int y = 300; y < 600; ++y)
        frame += page.pixelColor(0, y).lightness() < 80 || page.pixelColor(1, y).lightness() < 80 ? 1 : 0;
    EXPECT_GT(frame, 100) << "the dotted frame";
    bool blueNear = false;
    for (int dx = -3; dx <= 3; ++dx) {
        const QColor c = page.pixelColor(500 + dx, 300);
        blueNear = blueNear || (c.blue() > 180 && c.red() < 100 && c.green() < 100);
    }
    EXPECT_TRUE(blueNear);
    // The legend font is a fifteenth of the height: "Test" stands about 40 pixels high.
    int dark = 0;
    for (int y = 0; y < 75; ++y)
        for (int x = 100; x < 200; ++x)
            dark += page.pixelColor(x, y).lightness() < 60 ? 1 : 0;
    EXPECT_GT(dark, 300);
#endif
}

}  // namespace
