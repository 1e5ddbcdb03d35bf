#pragma once
// Charts drawn into an image on the blue chart background, and pixel look-ups.
#include <functional>

#include <QColor>
#include <QImage>

#include "PaneTestSupport.h"
#include "platform/gui/CDC.h"

inline const QColor kChartBackground(50, 150, 250);
inline const QColor kRed(255, 0, 0);

inline QImage RenderChart(int width, int height, const std::function<void(CDC*)>& draw,
                          const QColor& background = kChartBackground)
{
    EnsureQtApp();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    CDC dc(&image);
    draw(&dc);
    return image;
}

// A fixture base that makes the application before the fixture's panes.
struct QtAppFirst {
    QtAppFirst() { EnsureQtApp(); }
};

inline QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// True when a pixel of the colour lies within `reach` pixels of (x, y).
inline bool ColourNear(const QImage& image, int x, int y, const QColor& colour, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && image.pixelColor(px, py) == colour)
                return true;
        }
    return false;
}

// Number of pixels of the colour inside the rectangle [x0, x1) x [y0, y1).
inline int CountColour(const QImage& image, const QColor& colour, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (image.pixelColor(x, y) == colour)
                ++count;
    return count;
}
