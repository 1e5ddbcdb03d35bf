#pragma once
// The order in which each instrument kind sends its measurement reply after the
// 36-byte header, and the firmware versions that send each value: what the
// simulator writes, laid out from the instrument's reply tables on its own,
// apart from the program's decoders.

#include <climits>
#include <vector>

#include "tests/support/DemoQuantity.h"

struct SimRow {
    DemoQuantity quantity;
    // Sent by the versions from <= firmware < below, except gapFrom <= firmware < gapBelow.
    int from = 0;
    int below = INT_MAX;
    int gapFrom = 0;
    int gapBelow = 0;

    bool SentBy(int firmware) const
    {
        return firmware >= from && firmware < below && !(firmware >= gapFrom && firmware < gapBelow);
    }
};

// The rows a model of the type code sends at the firmware version, in reply
// order; empty when it sends nothing after the header (below 1020, or a type
// of no kind).
std::vector<SimRow> SimReplyRows(int typeCode, int firmware);

// The spectrum points of the reply: 671 below firmware 1220, 901 from it, and
// always 671 for the six-hundred kinds.
int SimSpectrumPoints(int typeCode, int firmware);

// The type codes whose reply carries the integration time in milliseconds
// (the others send microseconds).
bool SimSendsMilliseconds(int typeCode);

// Firmware below 1201 sends these band values in tenths of the unit shown.
bool SimSendsTenths(DemoQuantity quantity, int typeCode, int firmware);
