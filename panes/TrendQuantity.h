#pragma once
// The record values the trend chart plots, by parameter index: 0 Lx, 1 CCT,
// 2 x … 43 Rg. CCT, VPeak and VDark are whole quantities, whose maximum is
// taken truncated toward zero.
#include <optional>

#include "records/SpectDataInfo.h"

inline constexpr int kTrendQuantityCount = 44;

struct TrendValue {
    double value = 0.0;
    bool whole = false;
};

// Nothing for an index outside the table.
std::optional<TrendValue> TrendQuantity(const CSpectDataInfo& record, int index);
