#pragma once
// The TM-30 update a record gets before it is stored or shown: its polygons
// emptied, then, for the TM-30 kinds only, Rf, Rg and the polygons computed
// from its spectrum. Records of other kinds keep the Rf and Rg they hold.
class CSpectDataInfo;

void RefreshTm30(CSpectDataInfo& record);
