#pragma once
// The colour-rendering chart: Ra and R1-R15 as horizontal bars on a -100 … 100
// scale in the left two thirds of the rectangle, and R1-R15 on a fifteen-spoke
// radar chart in the rest. Print flag 0 draws for the screen (white lines on the
// chart background), 1 for a printer (black, wider lines, fixed-height fonts).
#include "platform/gui/CDC.h"
#include "records/SpectDataInfo.h"

void DrawCriBars(const CRect& r, CDC* dc, const CSpectDataInfo& record, int print);

// Geometry of the chart in a rectangle, as the drawing places it.
struct CriBarsLayout {
    int left, barsRight, cellA, radarLeft;
    int top2, bottom, rowH, gap, margin;
    int zeroX;
    int radius, ringStep, cx, cy;

    explicit CriBarsLayout(const CRect& r);
    int RowTop(int row) const { return top2 + margin + row * (rowH + gap); }
    // The bar's end for a value; limited to the scale unless `unlimited`.
    int BarEnd(float value, bool unlimited) const;
};
