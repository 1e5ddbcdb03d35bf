#include "panes/ColourDifference.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTolerance = 0.5f;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Per axis: the text above the tolerance, then at or below its negative.
constexpr const char16_t* kOutTexts[4][2] = {
    {u"偏  亮", u"偏  暗"}, {u"偏  红", u"偏  绿"}, {u"偏  黄", u"偏  蓝"}, {u"不合格", u"不合格"}};

}  // namespace

LabDifference DifferenceOf(const Lab& standard, const Lab& sample)
{
    LabDifference d;
    d.dL = sample.L - standard.L;
    d.da = sample.a - standard.a;
    d.db = sample.b - standard.b;
    d.dE = std::sqrt(d.dL * d.dL + d.da * d.da + d.db * d.db);
    return d;
}

Judgement JudgeDifference(int axis, float difference)
{
    axis = std::clamp(axis, 0, 3);
    // +0.5 itself is judged like -0.5: out of tolerance.
    if (difference >= kTolerance)
        return {kOutTexts[axis][0], kRed};
    if (difference <= -kTolerance)
        return {kOutTexts[axis][1], kRed};
    return {u"合  格", kGreen};
}

int ColourByte(float value)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(std::trunc(value), 0.0f, 255.0f));
}
