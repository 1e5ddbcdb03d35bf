#pragma once
// The three chromaticity diagrams drawn over their background bitmap, which fills
// r: frame, dotted grid, axis labels, the Planckian locus and a cross at the
// record's chromaticity (no cross without a record). printFlag 0 draws for the
// screen (the cross inverts what is below it), 1 for a printer (wider lines, fixed
// fonts, an outer frame around r).
#include "ChartColors.h"
#include "platform/gui/CDC.h"
#include "records/SpectDataInfo.h"

void DrawCie1931(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors);
void DrawCieUV(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors);
void DrawCieUpVp(const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag, const ChartColors& colors);
// The routine of a diagram index (0 CIE 1931, 1 CIE 1960, 2 CIE 1976).
void DrawCieDiagram(int diagram, const CRect& r, CDC* dc, const CSpectDataInfo* record, int printFlag,
                    const ChartColors& colors);
