/*
 * Draws on a small in-memory image through a CDC and compares single pixels, or the bounding box
 * of the ink, with GDI's drawing rules. The fixture gives each of its tests a new white image, and
 * white is what Ink takes for "nothing drawn". Tests that read pixels draw inside an inner block,
 * so the CDC is destroyed before the image is read. Font metrics and saved state are checked
 * through the CDC itself. The alternate pen test stands outside the fixture and makes its own
 * image.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "QtTestApp.h"
#include "platform/gui/CDC.h"

namespace {

// QImage::pixel gives an RGB32 pixel an alpha of 0xFF, so both constants carry it; without it no
// comparison would match.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class CDCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        image = QImage(120, 80, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so this fill has to come before any drawing or any
        // call of Ink.
        image.fill(Qt::white);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y); }
    // Bounding box of every non-white pixel inside the area.
    QRect Ink(const QRect& area) const
    {
        // Starts as a null rectangle, which a union ignores, so the first inked pixel becomes the
        // box. With no ink the result stays null, which EmptyShapesDrawNothing tests for.
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != kWhite)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    QImage image;
};

TEST_F(CDCTest, RectangleOutlineCoversLeftToRightMinusOne)
{
    {
        CDC dc(&image);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(RGB(255, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.Rectangle(10, 10, 20, 15);
    }
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(19, 14), kBlack);
    EXPECT_EQ(At(19, 10), kBlack);
    EXPECT_EQ(At(20, 10), kWhite) << "right edge is exclusive";
    EXPECT_EQ(At(10, 15), kWhite) << "bottom edge is exclusive";
    EXPECT_EQ(At(15, 12), qRgb(255, 0, 0)) << "inside filled with the brush";
    // Columns 10 to 19 and rows 10 to 14: 10 wide and 5 high, outline included.
    EXPECT_EQ(Ink(QRect(0, 0, 120, 80)), QRect(10, 10, 10, 5));
}

TEST_F(CDCTest, NullPenRectangleIsOnePixelSmallerAndNullBrushLeavesInside)
{
    {
        CDC dc(&image);
        dc.SelectStockObject(NULL_PEN);
        CBrush brush(RGB(0, 0, 255));
        dc.SelectObject(&brush);
        dc.Rectangle(10, 10, 20, 20);
        // The second rectangle swaps the roles: its outline is drawn and its inside is left alone.
        // It starts at x = 40, outside the 35 columns measured for the first one.
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(40, 10, 50, 20);
    }
    // Without a pen the last column and row go too: 10 to 18 is 9 pixels, where an outlined
    // rectangle would cover 10 to 19.
    EXPECT_EQ(Ink(QRect(0, 0, 35, 80)), QRect(10, 10, 9, 9));
    EXPECT_EQ(At(45, 15), kWhite);
    EXPECT_EQ(At(40, 15), kBlack);
}

// A shape whose rectangle has no width or no height draws nothing, not even its outline;
// one pixel wide is a single column.
TEST_F(CDCTest, EmptyShapesDrawNothing)
{
    {
        CDC dc(&image);
        CBrush brush(RGB(255, 0, 0));
        dc.SelectObject(&brush);
        dc.Rectangle(10, 10, 10, 20);
        dc.Rectangle(20, 10, 30, 10);
        dc.Ellipse(40, 10, 40, 20);
        dc.RoundRect(50, 10, 50, 20, 1, 3);
    }
    EXPECT_TRUE(Ink(QRect(0, 0, 120, 80)).isNull()) << "ink at " << Ink(QRect(0, 0, 120, 80)).x();
    // Blanked again so that ink from a failed check above can't also spoil the next one.
    image.fill(Qt::white);
    {
        CDC dc(&image);
        dc.Rectangle(70, 10, 71, 14);
    }
    // From 70 to 71 is the single column 70, and from 10 to 14 the rows 10 to 13, hence 1 by 4.
    EXPECT_EQ(Ink(QRect(0, 0, 120, 80)), QRect(70, 10, 1, 4));
}

TEST_F(CDCTest, LineToLeavesOutTheEndPixelAndMovesThePosition)
{
    {
        CDC dc(&image);
        dc.MoveTo(5, 5);
        dc.LineTo(15, 5);
        dc.LineTo(15, 25);
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(15, 25));
    }
    // The area holds rows 0 to 5 only. The first line covers x = 5 to 14 and the second starts at
    // (15, 5), so together they ink 11 pixels of row 5.
    EXPECT_EQ(Ink(QRect(0, 0, 120, 6)), QRect(5, 5, 11, 1)) << "pixel 15 drawn by the second line";
    EXPECT_EQ(At(15, 24), kBlack);
    EXPECT_EQ(At(15, 25), kWhite);
}

TEST_F(CDCTest, PolygonFillsInsideWithTheBrush)
{
    {
        CDC dc(&image);
        CBrush brush(RGB(0, 200, 0));
        dc.SelectObject(&brush);
        dc.SelectStockObject(NULL_PEN);
        const CPoint triangle[] = {{10, 10}, {50, 10}, {10, 50}};
        dc.Polygon(triangle, 3);
    }
    // The slanted side runs along x + y = 60: (25, 25) sums to 50 and lies inside, (45, 45) sums
    // to 90 and lies outside.
    EXPECT_EQ(At(12, 12), qRgb(0, 200, 0));
    EXPECT_EQ(At(25, 25), qRgb(0, 200, 0));
    EXPECT_EQ(At(45, 45), kWhite);
    EXPECT_EQ(At(9, 9), kWhite);
}

TEST_F(CDCTest, PolygonRegionFillAndFrame)
{
    {
        CDC dc(&image);
        CRgn rgn;
        const CPoint square[] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
        rgn.CreatePolygonRgn(square, 4, ALTERNATE);
        CBrush fill(RGB(200, 200, 0));
        CBrush frame(RGB(0, 0, 0));
        // Filling comes first, because the frame lies inside the region and a later fill would
        // paint over it.
        dc.FillRgn(&rgn, &fill);
        dc.FrameRgn(&rgn, &frame, 2, 2);
        EXPECT_TRUE(rgn.PtInRegion(39, 39));
        EXPECT_FALSE(rgn.PtInRegion(40, 40));
    }
    // The region spans 10 to 39. A frame 2 wide takes columns 10, 11 and 38, 39, so 12 is the
    // first column showing the fill.
    EXPECT_EQ(At(10, 10), kBlack);
    EXPECT_EQ(At(11, 20), kBlack);
    EXPECT_EQ(At(12, 20), qRgb(200, 200, 0));
    EXPECT_EQ(At(38, 20), kBlack);
    EXPECT_EQ(At(40, 20), kWhite);
}

TEST_F(CDCTest, InvertedLinesFlipPixelsAndUndoThemselves)
{
    image.fill(Qt::white);
    {
        CDC dc(&image);
        // A black band over rows 20 to 39 lets one line cross both colours: (10, 15) lies on white
        // and (10, 30) on the band.
        dc.FillSolidRect(CRect(0, 20, 120, 40), RGB(0, 0, 0));
        dc.SetROP2(R2_NOT);
        dc.MoveTo(10, 10);
        dc.LineTo(10, 50);
    }
    EXPECT_EQ(At(10, 15), kBlack) << "white inverted to black";
    EXPECT_EQ(At(10, 30), kWhite) << "black inverted to white";
    {
        // The raster operation belongs to the CDC, so the new one has to be given it again before
        // it retraces the line.
        CDC dc(&image);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(10, 10);
        dc.LineTo(10, 50);
    }
    EXPECT_EQ(At(10, 15), kWhite);
    EXPECT_EQ(At(10, 30), kBlack);
}

TEST_F(CDCTest, FillSolidRectIsExactAndSetsTheBackgroundColour)
{
    {
        CDC dc(&image);
        dc.FillSolidRect(CRect(5, 6, 8, 9), RGB(1, 2, 3));
        // The fill colour stays behind as the background colour, which later opaque text would
        // use.
        EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    }
    EXPECT_EQ(Ink(QRect(0, 0, 120, 80)), QRect(5, 6, 3, 3));
    EXPECT_EQ(At(5, 6), qRgb(1, 2, 3));
}

// Where a text's ink lies relative to the reference point for each alignment.
TEST_F(CDCTest, TextAlignmentPlacesTheTextBox)
{
    struct Case {
        UINT align;
        const char* name;
    };
    const Case cases[] = {{TA_LEFT | TA_TOP, "left top"},
                          {TA_RIGHT | TA_BOTTOM, "right bottom"},
                          {TA_CENTER | TA_BASELINE, "centre baseline"}};
    for (const Case& c : cases) {
        // The image outlives each case, so the previous case's text has to be wiped before the ink
        // is measured.
        image.fill(Qt::white);
        CSize extent;
        TEXTMETRIC tm;
        {
            CDC dc(&image);
            CFont font;
            font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Arial");
            dc.SelectObject(&font);
            // Opaque text would also paint its background box; here only the glyphs may leave ink.
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            dc.TextOut(60, 40, u"HHHH");
            extent = dc.GetTextExtent(u"HHHH");
            dc.GetTextMetrics(&tm);
        }
        const QRect ink = Ink(QRect(0, 0, 120, 80));
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_EQ(extent.cy, tm.tmHeight) << c.name;
        EXPECT_GT(extent.cx, ink.width() - 2) << c.name;
        switch (c.align) {
        case TA_LEFT | TA_TOP:
            // The box starts at 60, but a glyph may begin a little inside it, so up to 2 pixels
            // are allowed.
            EXPECT_GE(ink.left(), 60) << c.name;
            EXPECT_LE(ink.left(), 62) << c.name;
            EXPECT_GE(ink.top(), 40) << c.name;
            EXPECT_LE(ink.bottom(), 40 + tm.tmAscent) << c.name;
            break;
        case TA_RIGHT | TA_BOTTOM:
            EXPECT_LE(ink.right(), 59) << c.name;
            EXPECT_GE(ink.right(), 56) << c.name;
            // The cell's bottom edge is at 40 and the baseline tmDescent above it; capitals have
            // nothing below the baseline.
            EXPECT_LE(ink.bottom(), 40 - tm.tmDescent) << c.name;
            break;
        default:
            EXPECT_LE(std::abs(ink.center().x() - 60), 2) << c.name;
            EXPECT_EQ(ink.bottom(), 39) << c.name << ": capitals sit on the baseline";
        }
    }
}

TEST_F(CDCTest, OpaqueTextFillsItsBoxWithTheBackgroundColour)
{
    CSize extent;
    {
        CDC dc(&image);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 255, 0));
        extent = dc.GetTextExtent(u"a");
        dc.TextOut(10, 10, u"a");
    }
    EXPECT_EQ(At(10, 10), qRgb(255, 255, 0));
    // The last pixel inside the box: a box starting at 10 ends at 10 + extent - 1, and the column
    // after that must still be white.
    EXPECT_EQ(At(10 + extent.cx - 1, 10 + extent.cy - 1), qRgb(255, 255, 0));
    EXPECT_EQ(At(10 + extent.cx, 10), kWhite);
}

// GDI's height rule: negative is the character height, positive the whole cell.
TEST_F(CDCTest, FontHeightRuleAndPointFonts)
{
    CDC dc(&image);
    CFont cell;
    cell.CreateFont(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Tahoma");
    dc.SelectObject(&cell);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // A height of +30 asks for the whole cell, so tmHeight comes out near 30. With -30 below, the
    // characters alone take 30 and the cell is taller.
    EXPECT_NEAR(tm.tmHeight, 30, 1);

    CFont character;
    character.CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"Tahoma");
    dc.SelectObject(&character);
    dc.GetTextMetrics(&tm);
    EXPECT_GT(tm.tmHeight, 30);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);

    CFont point;
    point.CreatePointFont(85, u"Tahoma");
    // The size is in tenths of a point: 85 is 8.5 points, and at 96 dots per inch 8.5 * 96 / 72 =
    // 11.33, rounded to 11. In the same way 90 gives 12. The sign is negative because a point size
    // is a character height.
    EXPECT_EQ(point.LogFont().lfHeight, -11);
    point.CreatePointFont(90, u"Tahoma", &dc);
    EXPECT_EQ(point.LogFont().lfHeight, -12);
}

TEST_F(CDCTest, RestoreDCBringsBackSelectionsAndModes)
{
    CDC dc(&image);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    // The first of two nested saves. RestoreDC(-1) undoes the latest one, while passing this level
    // returns to the state from before the red pen was selected.
    const int level = dc.SaveDC();
    dc.SelectObject(&red);
    dc.SetTextColor(RGB(1, 1, 1));
    dc.SetBkMode(TRANSPARENT);
    dc.SaveDC();
    dc.SetTextColor(RGB(2, 2, 2));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_NE(dc.GetCurrentPen(), &red);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // Restoring to the first level used up both saves, so even level 1 no longer exists.
    EXPECT_FALSE(dc.RestoreDC(1)) << "nothing left to restore";
}

TEST_F(CDCTest, DottedPenLeavesGaps)
{
    {
        CDC dc(&image);
        CPen dot(PS_DOT, 1, RGB(0, 0, 0));
        dc.SelectObject(&dot);
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 5);
        dc.LineTo(60, 5);
    }
    int black = 0;
    for (int x = 0; x < 60; ++x)
        black += At(x, 5) == kBlack;
    // A solid line would give 60 black pixels and a missing one 0; the bounds accept 21 to 39,
    // about half of the line.
    EXPECT_GT(black, 20);
    EXPECT_LT(black, 40);
}

}  // namespace

TEST(CDCAlternatePen, SetsEveryOtherPixelAtAnySlope)
{
    EnsureQtApp();
    QImage img(80, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        CDC dc(&img);
        CPen alternate(PS_ALTERNATE, 1, RGB(0, 0, 0));
        dc.SelectObject(&alternate);
        dc.MoveTo(0, 5);
        dc.LineTo(60, 5);
        dc.MoveTo(5, 10);
        dc.LineTo(5, 70);
        dc.MoveTo(10, 10);
        dc.LineTo(40, 70);
    }
    const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    // The pattern begins with a set pixel at the start of the line. This one starts at x = 0 and
    // the upright one at y = 10, so the even coordinates are dark in both.
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(dark(x, 5), x % 2 == 0) << "x " << x;
    EXPECT_FALSE(dark(60, 5)) << "the end point is left out";
    for (int y = 10; y < 70; ++y)
        EXPECT_EQ(dark(5, y), y % 2 == 0) << "y " << y;
    int slanted = 0;
    // Starting at 8 keeps the row at y = 5 and the column at x = 5 out of the count.
    for (int y = 8; y < 80; ++y)
        for (int x = 8; x < 45; ++x)
            slanted += dark(x, y) ? 1 : 0;
    // The line goes 30 across and 60 down, so it takes one pixel per row: 60 pixels, half of them
    // set.
    EXPECT_EQ(slanted, 30) << "60 pixels along y, every other one set";
}
