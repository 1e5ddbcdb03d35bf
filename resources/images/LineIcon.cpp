/*
 * Turns icons written as text into pixels. DrawIconStrip paints a list of icons from left to right
 * into one image and has ParseIconPath turn each shape's text into a painter path, with AddGear
 * supplying the gear outlines. No state is kept between calls, so the text is parsed again on each
 * drawing.
 */
#include "LineIcon.h"

#include <cmath>
#include <sstream>
#include <string>

#include <QPainter>

namespace {

void AddGear(QPainterPath& path, double cx, double cy, double outer, double inner, int teeth)
{
    // With 10 teeth the step is 36 degrees, and the first tooth has its corners at 0, 9, 18 and 27
    // degrees.
    const double step = 2 * M_PI / teeth;
    QPolygonF outline;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // Each tooth: rise, top, fall, valley, a quarter of the step each.
        const double angles[] = {a, a + step * 0.25, a + step * 0.5, a + step * 0.75};
        const double radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
            outline << QPointF(cx + radii[k] * std::cos(angles[k]), cy + radii[k] * std::sin(angles[k]));
    }
    path.addPolygon(outline);
    path.closeSubpath();
}

}  // namespace

QPainterPath ParseIconPath(const char* text)
{
    QPainterPath path;
    std::istringstream in{std::string(text)};
    // The classic locale keeps the dot as decimal sign, whatever the program's global locale is.
    in.imbue(std::locale::classic());
    char op = 0;
    // Each letter takes its own full set of numbers. Leave a blank between a number and a
    // following E, or the E is read as an exponent.
    while (in >> op) {
        double v[6] = {};
        switch (op) {
        case 'M':
            in >> v[0] >> v[1];
            path.moveTo(v[0], v[1]);
            break;
        case 'L':
            in >> v[0] >> v[1];
            path.lineTo(v[0], v[1]);
            break;
        case 'C':
            for (double& x : v)
                in >> x;
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case 'Z':
            path.closeSubpath();
            break;
        case 'R':
            in >> v[0] >> v[1] >> v[2] >> v[3];
            path.addRect(v[0], v[1], v[2], v[3]);
            break;
        case 'E':
            in >> v[0] >> v[1] >> v[2] >> v[3];
            path.addEllipse(QPointF(v[0], v[1]), v[2], v[3]);
            break;
        case 'G':
            in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
            AddGear(path, v[0], v[1], v[2], v[3], int(v[4]));
            break;
        default:
            // An unknown letter ends the parse; the path built so far is kept and the rest of the
            // text is dropped.
            return path;
        }
    }
    return path;
}

QImage DrawIconStrip(std::span<const IconDef> icons, int size, double units)
{
    QImage strip(size * int(icons.size()), size, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double scale = size / units;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        painter.save();
        // Moving before scaling keeps the offset in pixels: at size 32, icon 3 starts at x = 96.
        // Nothing clips an icon to its cell, so its shapes must stay within the grid.
        painter.translate(double(i) * size, 0);
        painter.scale(scale, scale);
        for (const IconShape& s : icons[i].shapes) {
            QPen pen(Qt::NoPen);
            // The pen width is in grid units and scales with the icon.
            if (s.stroke != kNoFill) {
                pen = QPen(QColor::fromRgb(QRgb(s.stroke)), s.width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
            }
            painter.setPen(pen);
            painter.setBrush(s.fill == kNoFill ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(QRgb(s.fill))));
            painter.drawPath(ParseIconPath(s.path));
        }
        painter.restore();
    }
    return strip;
}
