// The same drawing calls on a 600 dpi PDF page, rendered back to pixels by pdftoppm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "QtTestApp.h"
#include "platform/gui/CDC.h"

namespace {

bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }

// Dark within one pixel of (x, y): the page is rasterised again, so allow for rounding.
bool DarkNear(const QImage& img, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Dark(img, x + dx, y + dy))
                return true;
    return false;
}

TEST(CDCPdfTest, DrawingOnAPdfPageRendersAtDevicePixels)
{
#ifndef KOLM_PDFTOPPM
    GTEST_SKIP() << "pdftoppm is not installed";
#else
    EnsureQtApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    bool printing = false;
    int dpi = 0;
    {
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QSizeF(1, 1), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer);
        printing = dc.IsPrinting();
        dpi = dc.GetDeviceCaps(LOGPIXELSX);
        CPen pen(PS_SOLID, 6, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(100, 100, 300, 200);
        CBrush fill(RGB(0, 0, 0));
        dc.SelectObject(&fill);
        dc.SelectStockObject(NULL_PEN);
        const CPoint triangle[] = {{350, 100}, {550, 100}, {350, 300}};
        dc.Polygon(triangle, 3);
        // No raster operations on a printer: the inverting pen draws plainly.
        dc.SelectObject(&pen);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(100, 400);
        dc.LineTo(500, 400);
    }
    EXPECT_TRUE(printing);
    EXPECT_EQ(dpi, 600);

    const std::string prefix = dir.filePath("page").toStdString();
    const std::string command =
        std::string(KOLM_PDFTOPPM) + " -r 600 -png -singlefile '" + pdf.toStdString() + "' '" + prefix + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage img(QString::fromStdString(prefix + ".png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(img.width(), 600, 1);

    EXPECT_TRUE(DarkNear(img, 100, 150)) << "left edge of the rectangle";
    EXPECT_TRUE(DarkNear(img, 200, 100)) << "top edge";
    EXPECT_TRUE(DarkNear(img, 299, 150)) << "right edge";
    EXPECT_FALSE(Dark(img, 200, 150)) << "no fill with the null brush";
    EXPECT_FALSE(Dark(img, 320, 150));
    EXPECT_TRUE(Dark(img, 380, 130)) << "inside the triangle";
    EXPECT_FALSE(Dark(img, 520, 250)) << "outside the triangle";
    EXPECT_TRUE(DarkNear(img, 300, 400)) << "inverted line drawn plainly";
    EXPECT_FALSE(Dark(img, 50, 50));
#endif
}

}  // namespace
