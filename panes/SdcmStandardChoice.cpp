/*
 * Picks the standard to draw, by counting ticked entries up to the combo index or by the smallest
 * SdcmChoiceValue among the ticked ones.
 */
#include "SdcmStandardChoice.h"

#include <cmath>

namespace {

constexpr float kFarAway = 1000.0f;

}  // namespace

float SdcmChoiceValue(const SdcmEllipse& s, float x, float y)
{
    const float dx = x - s.m_x;
    const float dy = y - s.m_y;
    const float q = float(2.0 * s.m_g12 * dx * dy + double(s.m_g11) * dx * dx + double(s.m_g22) * dy * dy);
    const float root = std::sqrt(q);
    return 100.0f * root;
}

int ChooseSdcmStandard(const std::vector<SdcmEllipse>& standards, int comboIndex, float x, float y)
{
    if (standards.empty())
        return -1;
    // With entries 0, 2 and 3 ticked, combo index 2 returns 2, while combo index 4 runs out of
    // ticks and falls through to the nearest search.
    if (comboIndex >= 1) {
        int ticked = 0;
        for (size_t i = 0; i < standards.size(); ++i)
            if (standards[i].m_checked && ++ticked == comboIndex)
                return int(i);
    }
    int index = 0;
    float best = kFarAway;
    for (size_t i = 0; i < standards.size(); ++i) {
        if (!standards[i].m_checked)
            continue;
        // A value that is not a number never compares below best.
        const float value = SdcmChoiceValue(standards[i], x, y);
        // The strict comparison keeps the earlier entry on a tie.
        if (value < best) {
            best = value;
            index = int(i);
        }
    }
    return index;
}
