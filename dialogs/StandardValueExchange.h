#pragma once
// The numbers of a colour standard are written to its text file, whose reader
// takes finite float values only; the editors take nothing else.
#include <limits>

#include "platform/gui/CDataExchange.h"

// Exchanges a float edit of a standard. On save the text must be a finite
// number within [low, high] (by default the float range), else the message
// says why and the exchange fails with the value unchanged.
void DDX_StandardValue(CDataExchange* pDX, UINT id, float& value, double low = -std::numeric_limits<float>::max(),
                       double high = std::numeric_limits<float>::max());

// Chromaticity coordinates lie between 0 and 1.
inline void DDX_Coordinate(CDataExchange* pDX, UINT id, float& value) { DDX_StandardValue(pDX, id, value, 0.0, 1.0); }
