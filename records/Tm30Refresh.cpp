/*
 * Empties a record's gamut polygons whatever its type, then recomputes the TM-30 results if its
 * type code is listed, so other kinds end up with no polygons.
 */
#include "records/Tm30Refresh.h"

#include <algorithm>
#include <iterator>

#include "records/SpectDataInfo.h"

namespace {

// The kinds PlantTm30, PlantTm30Flicker and MultiFunction.
constexpr int kTm30TypeCodes[] = {2, 6, 15, 19, 23, 102, 106, 202, 206, 223, 302, 306};

bool RecomputesTm30(int typeCode)
{
    return std::find(std::begin(kTm30TypeCodes), std::end(kTm30TypeCodes), typeCode) != std::end(kTm30TypeCodes);
}

}  // namespace

void RefreshTm30(CSpectDataInfo& record)
{
    record.ClearGamutPolygons();
    if (RecomputesTm30(record.TypeCode))
        record.UpdateTm30();
}
