#pragma once
// The flicker waveform chart: the record's 400 samples over 0 … 100 ms,
// normalised to their largest, in a plot from 1/12 to 11/12 of the rectangle's
// width and height. Print flag 1 adds an outer frame and uses black, wider
// lines. A sample that is not a finite number leaves a gap in the line.
#include "ChartColors.h"
#include "platform/gui/CDC.h"
#include "records/SpectDataInfo.h"

void DrawFlickerWave(const CRect& r, CDC* dc, const CSpectDataInfo& record, int print,
                     const ChartColors& colours = ChartColors());

// The plot area of the chart in the rectangle.
CRect FlickerPlotRect(const CRect& r);
