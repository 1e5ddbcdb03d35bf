#pragma once
// The application's chart colours, which the view hands to the chart panes:
// the chart background and the text and line colour on the screen.
#include "platform/gui/ColorRef.h"

struct ChartColours {
    COLORREF background = RGB(50, 150, 250);
    COLORREF foreground = RGB(0, 0, 0);
};
