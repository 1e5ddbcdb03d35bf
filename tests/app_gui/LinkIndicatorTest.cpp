// The dialog bar's signal and battery picture, drawn into an image of 110 x 42
// pixels: u = 3, g = 5, baseline 36, bars of 5 pixels from x = 35 one pixel apart,
// bar k reaching up to 36 - trunc(6.3 k); battery body x 70..94, y 18..35, terminal x 95..96.
#include <gtest/gtest.h>

#include <QImage>

#include "AppTestSupport.h"
#include "app/CMyDlgBar.h"
#include "platform/gui/CDC.h"

namespace {

constexpr QRgb kGreen = 0xFF00DC00;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QImage Draw(int rssi, int charging, int battery)
{
    EnsureQtApp();
    QImage image(110, 42, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    CMyDlgBar::DrawLinkIndicator(dc, CRect(0, 0, 110, 42), rssi, charging, battery);
    return image;
}

TEST(LinkIndicatorTest, BarsFillAboveTheirThresholds)
{
    struct Case {
        int rssi;
        int filledBars;
    };
    const Case cases[] = {{-127, 0}, {-126, 1}, {-80, 1}, {-60, 2}, {-59, 3}, {-20, 4}, {-19, 5}};
    // A pixel inside each bar, just above the baseline.
    const int barX[] = {37, 43, 49, 55, 61};
    for (const Case& c : cases) {
        const QImage image = Draw(c.rssi, 0, 50);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(image.pixel(barX[k], 33), k < c.filledBars ? kGreen : kWhite) << c.rssi << " dBm, bar " << k + 1;
    }
}

TEST(LinkIndicatorTest, BarHeightsAndFrame)
{
    const QImage image = Draw(-19, 0, 50);
    EXPECT_EQ(image.pixel(0, 0), kBlack) << "frame";
    EXPECT_EQ(image.pixel(109, 41), kBlack);
    // Bar 5 spans y 5..35, bar 1 y 30..35.
    EXPECT_EQ(image.pixel(61, 7), kGreen);
    EXPECT_EQ(image.pixel(61, 3), kWhite);
    EXPECT_EQ(image.pixel(37, 32), kGreen);
    EXPECT_EQ(image.pixel(37, 28), kWhite);
    EXPECT_EQ(image.pixel(37, 36), kWhite) << "nothing below the baseline";
}

TEST(LinkIndicatorTest, BatteryRedAtTwentyGreenAboveAndFillWidth)
{
    EXPECT_EQ(Draw(-60, 0, 20).pixel(72, 27), kRed);
    EXPECT_EQ(Draw(-60, 0, 21).pixel(72, 27), kGreen);
    const QImage full = Draw(-60, 0, 100);
    EXPECT_EQ(full.pixel(92, 27), kGreen);
    const QImage half = Draw(-60, 0, 50);
    EXPECT_EQ(half.pixel(80, 27), kGreen) << "fill up to x 82";
    EXPECT_EQ(half.pixel(85, 27), kWhite);
    EXPECT_EQ(half.pixel(96, 27), kBlack) << "terminal";
    EXPECT_EQ(half.pixel(96, 20), kWhite) << "terminal is shorter than the body";
}

// Below 4 % the fill is narrower than one pixel: the body stays empty and nothing
// is drawn left of it.
TEST(LinkIndicatorTest, EmptyBatteryHasNoFill)
{
    for (int battery : {0, 3}) {
        const QImage image = Draw(-60, 0, battery);
        for (int y = 18; y < 36; ++y)
            EXPECT_EQ(image.pixel(69, y), kWhite) << battery << "%, y " << y;
        for (int y = 19; y < 35; ++y)
            EXPECT_EQ(image.pixel(71, y), kWhite) << battery << "%, y " << y;
    }
}

TEST(LinkIndicatorTest, ChargingMarkIsWhiteInsideAFullBattery)
{
    auto whiteInBody = [](const QImage& image) {
        int white = 0;
        for (int y = 19; y < 35; ++y)
            for (int x = 71; x < 94; ++x)
                white += image.pixel(x, y) == kWhite;
        return white;
    };
    EXPECT_EQ(whiteInBody(Draw(-60, 0, 100)), 0);
    EXPECT_GT(whiteInBody(Draw(-60, 1, 100)), 10);
}

}  // namespace
