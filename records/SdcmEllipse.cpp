/*
 * Evaluates the metric in double precision, widening the stored floats first. For F6500, dx =
 * 0.001 and dy = 0 give 100 * sqrt(0.000086), about 0.93 steps.
 */
#include "records/SdcmEllipse.h"

#include <cmath>

double SdcmDistance(const SdcmEllipse& e, double x, double y)
{
    const double dx = x - double(e.m_x);
    const double dy = y - double(e.m_y);
    return 100.0 * std::sqrt(double(e.m_g11) * dx * dx + 2.0 * double(e.m_g12) * dx * dy + double(e.m_g22) * dy * dy);
}

bool IsPositiveDefinite(const SdcmEllipse& e)
{
    const double g11 = e.m_g11;
    const double g12 = e.m_g12;
    const double g22 = e.m_g22;
    return g11 > 0.0 && g22 > 0.0 && g11 * g22 - g12 * g12 > 0.0;
}
