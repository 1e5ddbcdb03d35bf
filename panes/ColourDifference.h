#pragma once
// The colour difference of a sample from a standard in CIE L*a*b* and its
// judgement: a difference within ±0.5 passes, beyond it the sample is too
// light or dark, red or green, yellow or blue, and a total difference of 0.5
// or more fails.
#include "platform/CString.h"
#include "platform/gui/ColorRef.h"

struct Lab {
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

struct LabDifference {
    float dL = 0.0f;
    float da = 0.0f;
    float db = 0.0f;
    float dE = 0.0f;
};

LabDifference DifferenceOf(const Lab& standard, const Lab& sample);

struct Judgement {
    CString text;
    COLORREF colour = 0;
};

// axis 0 ΔL*, 1 Δa*, 2 Δb*, 3 ΔE*ab.
Judgement JudgeDifference(int axis, float difference);

// A display colour component as a byte: truncated toward zero and held to 0 … 255.
int ColourByte(float value);
