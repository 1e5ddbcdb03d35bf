#pragma once
// Which colour-tolerance standard the SDCM chart shows. Combo entry 0 is "Auto":
// the ticked standard nearest to the measured point in SDCM steps, compared in
// single precision; entry k >= 1 is the k-th ticked standard of the list.
#include <vector>

#include "records/SdcmEllipse.h"

// 100 √q with q = 2 g12 dx dy + g11 dx² + g22 dy², each step rounded to single
// precision; not a number when q is negative.
float SdcmChoiceValue(const SdcmEllipse& standard, float x, float y);

// Index into the list of the standard to draw; -1 for an empty list. Under
// "Auto", when no ticked standard lies below 1000 steps, the first of the list.
// An entry past the ticked standards counts as "Auto".
int ChooseSdcmStandard(const std::vector<SdcmEllipse>& standards, int comboIndex, float x, float y);
