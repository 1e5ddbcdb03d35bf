#pragma once
// The printed parameter sheet of a record: the report's "Parameter" grid as
// two parallel lists, the labels in the report's language and the value
// texts. Each kind has its own sheet builder; the dispatcher picks it by
// type code.

#include <vector>

#include "platform/CString.h"
#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"

// Empties both lists, then appends the sheet of the type code's kind.
// Returns the builder's result, or 0 with empty lists for a code without a
// sheet or a language other than 0, 1 and 2.
int GetPrintParamList(const CSpectDataInfo& record, InstrumentType typeCode, int language,
                      std::vector<CString>& printNames, std::vector<CString>& printValues);

// The sheet builders: each appends one label and one value per present row
// and returns 1, or appends nothing and returns 0 for an unknown language.
using PrintSheetBuilder = int (*)(const CSpectDataInfo& record, int language, std::vector<CString>& printNames,
                                  std::vector<CString>& printValues);

int GetPrintParamListIlluminance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListIlluminanceNoTlci(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListIlluminanceIntegerRi(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListLuminance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListLuminousFlux(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListMultiPointIlluminance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
// The colour tolerance has two decimals for type code 504 and one for 600.
int GetPrintParamListBasicIlluminance(const CSpectDataInfo&, InstrumentType typeCode, int, std::vector<CString>&,
                                      std::vector<CString>&);
int GetPrintParamListBlueLightHazard(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListBlueLightHazardFlicker(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListFlicker(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListFlash(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListPlantLighting(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListPlantTm30(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListPlantTm30Flicker(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListTransmittanceReflectance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListColour(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListTransmittanceColour(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListAbsorbance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListUVIrradiance(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListInfraredBands(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListInfraredCustomBand(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListUVEnergy(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListInfraredFlicker(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListMultiGeometry(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListMultiFunction(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListBandRatio(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListCLuxFlicker(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListPlantDli(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
int GetPrintParamListMelanopic(const CSpectDataInfo&, int, std::vector<CString>&, std::vector<CString>&);
