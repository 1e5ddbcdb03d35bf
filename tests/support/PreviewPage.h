#pragma once
// A print preview's page beside the PDF of the same page: the first page the
// preview shows as an image, and how much ink an image has in a box.
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QRect>
#include <QSizeF>

// The dark pixels of the image in the box, and the first and last row holding one.
struct Ink {
    int pixels = 0;
    int top = -1;
    int bottom = -1;
};

inline Ink InkIn(const QImage& img, const QRect& box)
{
    Ink ink;
    const QRect inside = box.intersected(img.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                ++ink.pixels;
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
    return ink;
}

// The text in the box of the preview's page is as heavy, within a tenth, and
// on the same line as on the printed page, which holds more than `leastInk`.
inline void ExpectDrawnAsPrinted(const QImage& preview, const QImage& printed, const QRect& box, int leastInk)
{
    const Ink drawn = InkIn(printed, box);
    const Ink shown = InkIn(preview, box);
    ASSERT_GT(drawn.pixels, leastInk);
    EXPECT_NEAR(shown.pixels, drawn.pixels, drawn.pixels / 10) << "as heavy";
    EXPECT_NEAR(shown.top, drawn.top, 1) << "on the same line";
    EXPECT_NEAR(shown.bottom, drawn.bottom, 1);
}

// The preview's first page, `dpi` pixels to the inch; `paper` is the size of
// the page in the printer's pixels at its `resolution`. The preview lays its
// pages out in the printer's pixels, one item for each, placed at the corner
// of its paper; the first page is the top one. Null without a page.
inline QImage PreviewFirstPage(const QPrintPreviewWidget& preview, const QSizeF& paper, int resolution, int dpi)
{
    const auto* view = preview.findChild<QGraphicsView*>();
    if (view == nullptr || view->scene() == nullptr || preview.pageCount() == 0)
        return {};
    const QGraphicsItem* first = nullptr;
    for (const QGraphicsItem* item : view->scene()->items())
        if (first == nullptr || item->pos().y() < first->pos().y())
            first = item;
    if (first == nullptr)
        return {};
    QImage img((paper * dpi / resolution).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->scene()->render(&painter, QRectF(img.rect()), QRectF(first->pos(), paper));
    return img;
}
