#pragma once
// The relative spectrum of a calibration reading (peak 1.0) over its
// wavelength range, with ten wavelength intervals and five level ticks.
#include "platform/gui/CDC.h"
#include "platform/gui/CRect.h"
#include "platform/gui/ColorRef.h"
#include "records/SpectDataInfo.h"

void DrawCalibrationSpectrum(CDC& dc, const CRect& frame, const CSpectDataInfo& record, COLORREF foreColor,
                             COLORREF backColor);
