#pragma once
// The SDCM chart of one standard: a 6 x 8 cell window of 0.03 x 0.04 in CIE
// 1931 (x, y) from the standard's origin, the standard's centre, its 5-step
// ellipse (solid) and 6-step ellipse (dashed), the measured point as a cross,
// the standard's centre and name, and the record's own SDCM value.
#include "platform/gui/CDC.h"
#include "records/SdcmEllipse.h"
#include "records/SpectDataInfo.h"

void DrawSdcmEllipses(const CRect& r, CDC* dc, const SdcmEllipse& standard, const CSpectDataInfo& record, int print);
