#pragma once
// Our line icons are kept as drawing data: each shape is a stroke colour, a fill
// colour (or none), a line width and a path in a small path language on a grid of
// `units` (e.g. 32 for toolbar images):
//   M x y / L x y / C x1 y1 x2 y2 x y / Z   move, line, cubic curve, close
//   R x y w h                               rectangle
//   E cx cy rx ry                           ellipse
//   G cx cy outer inner teeth               gear outline
#include <span>

#include <QImage>
#include <QPainterPath>

inline constexpr int kNoFill = -1;

struct IconShape {
    int stroke;  // 0xRRGGBB, or kNoFill for no outline
    int fill;    // 0xRRGGBB, or kNoFill
    double width;
    const char* path;
};

struct IconDef {
    std::span<const IconShape> shapes;
};

QPainterPath ParseIconPath(const char* path);
// The icons side by side, each size x size pixels, on a transparent background.
QImage DrawIconStrip(std::span<const IconDef> icons, int size, double units);
