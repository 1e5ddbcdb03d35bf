#pragma once
// The application's chart colours, handed to the chart panes by the view: the blue
// chart background and the colour of chart text and lines on screen.
#include "platform/gui/ColorRef.h"

struct ChartColors {
    COLORREF bkColor = RGB(50, 150, 250);
    COLORREF foreColor = RGB(0, 0, 0);
};
