/*
 * Checks that a bitmap holder loads pictures by resource id, keeps its picture when a later load
 * fails, and draws it on memory images and on a PDF page. Canvases start in one sentinel colour,
 * so a pixel that was never painted can be told from one that was. Each CDC lives in an inner
 * block, so that painting has ended before the test reads the pixels or the PDF bytes.
 */
#include "panes/CDibImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QPdfWriter>

#include "PaneTestSupport.h"
#include "resources/ResourceIds.h"

namespace {

// The alpha byte must be FF: pixel() on an RGB32 image reports opaque pixels, so any other alpha
// would never compare equal.
constexpr QRgb kSentinel = 0xFF102030;

QImage Canvas(int w, int h)
{
    // A new QImage of a given size holds uninitialised pixels, so the fill is needed before any
    // comparison.
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(kSentinel);
    return canvas;
}

// Four solid quadrants: red, green / blue, white.
QImage Quadrants()
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, y < 2 ? (x < 2 ? 0xFFFF0000 : 0xFF00FF00) : (x < 2 ? 0xFF0000FF : 0xFFFFFFFF));
    return image;
}

class CDibImageTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
};

TEST_F(CDibImageTest, LoadsOurBitmapAndKeepsItWhenALaterLoadFails)
{
    CDibImage dib;
    EXPECT_TRUE(dib.IsEmpty());
    ASSERT_EQ(dib.LoadBitmapResource(IDB_LOGO), 1);
    EXPECT_EQ(dib.GetWidth(), 64);
    EXPECT_EQ(dib.GetHeight(), 64);
    // QImage shares its data until one side changes, so this copy keeps the old picture even if
    // the holder is altered later.
    const QImage before = dib.GetImage();

    EXPECT_EQ(dib.LoadBitmapResource(9999), 0);
    EXPECT_EQ(dib.GetImage(), before);

    dib.Free();
    EXPECT_TRUE(dib.IsEmpty());
    dib.Free();
    EXPECT_TRUE(dib.IsEmpty());
}

TEST_F(CDibImageTest, LoadsTheDiagramBackgroundsAtTheirSizes)
{
    // Inside the locus near the white point the colour is light; the corners stay white.
    const struct {
        UINT id;
        int width, height;
        QPoint nearWhite;
    } cases[] = {
        {IDB_CIE1931, 664, 736, {269, 461}}, {IDB_CIE1960, 834, 510, {272, 126}}, {IDB_CIE1976, 834, 726, {272, 272}}};
    for (const auto& c : cases) {
        CDibImage dib;
        ASSERT_EQ(dib.LoadBitmapResource(c.id), 1) << c.id;
        EXPECT_EQ(dib.GetWidth(), c.width);
        EXPECT_EQ(dib.GetHeight(), c.height);
        EXPECT_EQ(dib.GetImage().pixel(2, 2), 0xFFFFFFFFu);
        const QColor inside = dib.GetImage().pixelColor(c.nearWhite);
        // The darkest of the three channels must exceed 150, which a saturated colour such as pure
        // red, with green and blue at 0, would fail.
        EXPECT_GT(std::min({inside.red(), inside.green(), inside.blue()}), 150) << c.id;
    }
}

TEST_F(CDibImageTest, ZeroWidthOrHeightDrawsAtNaturalSize)
{
    CDibImage dib;
    ASSERT_EQ(dib.LoadBitmapResource(IDB_LOGO), 1);
    const QImage expected = dib.GetImage().convertToFormat(QImage::Format_ARGB32);
    // One zero is enough to ignore the other size: 0 x 100 still draws 64 x 64.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{0, 0}}) {
        QImage canvas = Canvas(100, 100);
        {
            CDC dc(&canvas);
            dib.Draw(&dc, 10, 20, w, h);
        }
        int differing = 0;
        // Only fully opaque source pixels are compared, because a translucent one would blend with
        // the sentinel.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (qAlpha(expected.pixel(x, y)) == 255 && canvas.pixel(10 + x, 20 + y) != expected.pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << w << "x" << h;
        EXPECT_EQ(canvas.pixel(9, 19), kSentinel);
        // Drawn at (10, 20), the 64 x 64 picture ends at (73, 83), so this is the first pixel
        // diagonally beyond it.
        EXPECT_EQ(canvas.pixel(74, 84), kSentinel);
    }
}

TEST_F(CDibImageTest, StretchesTheSourceOverTheDestination)
{
    QImage canvas = Canvas(60, 60);
    {
        CDC dc(&canvas);
        // Each source pixel covers 10 x 10 canvas pixels, so red fills 10 to 29 both ways. The
        // samples at 12 and 47 lie far from the borders between colours, where scaling might blend
        // them.
        EXPECT_EQ(CDibImage::DrawDibToDc(&dc, CRect(10, 10, 50, 50), Quadrants(), CRect(0, 0, 4, 4)), 1);
    }
    EXPECT_EQ(canvas.pixel(12, 12), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel(47, 12), 0xFF00FF00u);
    EXPECT_EQ(canvas.pixel(12, 47), 0xFF0000FFu);
    EXPECT_EQ(canvas.pixel(47, 47), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.pixel(9, 9), kSentinel);
    // The right and bottom edges of a CRect are exclusive, so 49 is the last painted row and
    // column.
    EXPECT_EQ(canvas.pixel(50, 50), kSentinel);
}

TEST_F(CDibImageTest, EmptyHolderAndNullImageDrawNothing)
{
    QImage canvas = Canvas(20, 20);
    {
        CDC dc(&canvas);
        CDibImage empty;
        empty.Draw(&dc, 0, 0, 20, 20);
        EXPECT_EQ(CDibImage::DrawDibToDc(&dc, CRect(0, 0, 20, 20), QImage(), CRect(0, 0, 1, 1)), 0);
    }
    EXPECT_EQ(canvas, Canvas(20, 20));
}

TEST_F(CDibImageTest, DrawsOnAPrinterPage)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        // Declared after the writer and so destroyed first; the writer then completes the PDF as
        // the block ends.
        CDC dc(&writer);
        EXPECT_TRUE(dc.IsPrinting());
        CDibImage dib;
        ASSERT_EQ(dib.LoadBitmapResource(IDB_LOGO), 1);
        // At 600 dots per inch this is a two-inch square, one inch in from the page origin.
        dib.Draw(&dc, 600, 600, 1200, 1200);
    }
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdf.contains("/Image"));
}

}  // namespace
