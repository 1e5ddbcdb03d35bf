#pragma once
// One colour-tolerance standard: a chromaticity target with the metric of its
// tolerance ellipse, and the corner of the chart window that shows it.
#include "platform/CString.h"

class SdcmEllipse {
public:
    CString m_name;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_g11 = 0.0f;
    float m_g12 = 0.0f;
    float m_g22 = 0.0f;
    float m_xs = 0.0f;  // lower-left corner of the chart window
    float m_ys = 0.0f;
    int m_r1 = 5;
    int m_r2 = 6;
    int m_checked = 1;
};

// Colour tolerance of (x, y) in ellipse steps:
// 100 * sqrt(g11 dx^2 + 2 g12 dx dy + g22 dy^2) with dx, dy from the centre.
double SdcmDistance(const SdcmEllipse& ellipse, double x, double y);

// True when the metric is positive in every direction (g11 > 0, g22 > 0 and
// g11 g22 > g12^2): only then are the tolerance steps a closed ellipse. The
// standards editors check an ellipse with it; the charts skip the directions in
// which another ellipse has no radius (see SdcmEllipseOutline).
bool IsPositiveDefinite(const SdcmEllipse& ellipse);
