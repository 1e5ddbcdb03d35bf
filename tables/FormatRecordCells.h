#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"

// Formats one record into the cells of a data-list row or CSV line: the bar
// code first, then one cell per row of the kind's table, each with the next
// entry of rowFormats (the formats the same kind's table gave a record).
// Returns 1, or 0 with only the bar code when the type code has no row
// formatter. rowFormats may come from another record: a value is never
// formatted by a conversion of another type, a short list ends the row early
// and surplus formats stay unused.
int FormatRecordCells(std::vector<CString>& cells, InstrumentType typeCode, const CSpectDataInfo& record,
                      const std::vector<CString>& rowFormats);

// Row formatters of single kinds: each appends the value cells of its kind's
// table (no bar code, the list is not emptied) and returns 1. Illuminance
// serves the kind IlluminanceIntegerRi too; the formats tell them apart.
// UVIrradiance follows the record's own type code, TransmittanceReflectance
// the record's sample-mode option (its other two options change labels,
// never cells).
int FormatRecordCellsIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                 const std::vector<CString>& rowFormats);
int FormatRecordCellsIlluminanceNoTlci(std::vector<CString>& cells, const CSpectDataInfo& record,
                                       const std::vector<CString>& rowFormats);
int FormatRecordCellsLuminousFlux(std::vector<CString>& cells, const CSpectDataInfo& record,
                                  const std::vector<CString>& rowFormats);
int FormatRecordCellsLuminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats);
int FormatRecordCellsBlueLightHazard(std::vector<CString>& cells, const CSpectDataInfo& record,
                                     const std::vector<CString>& rowFormats);
int FormatRecordCellsBlueLightHazardFlicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                                            const std::vector<CString>& rowFormats);
int FormatRecordCellsFlicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                             const std::vector<CString>& rowFormats);
int FormatRecordCellsFlash(std::vector<CString>& cells, const CSpectDataInfo& record,
                           const std::vector<CString>& rowFormats);
int FormatRecordCellsPlantLighting(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats);
int FormatRecordCellsPlantTm30(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats);
int FormatRecordCellsPlantTm30Flicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                                      const std::vector<CString>& rowFormats);
int FormatRecordCellsMultiFunction(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats);
int FormatRecordCellsBandRatio(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats);
int FormatRecordCellsUVIrradiance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                  const std::vector<CString>& rowFormats);
int FormatRecordCellsInfraredBands(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats);
int FormatRecordCellsInfraredCustomBand(std::vector<CString>& cells, const CSpectDataInfo& record,
                                        const std::vector<CString>& rowFormats);
int FormatRecordCellsTransmittanceReflectance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                              const std::vector<CString>& rowFormats);
int FormatRecordCellsColour(std::vector<CString>& cells, const CSpectDataInfo& record,
                            const std::vector<CString>& rowFormats);
int FormatRecordCellsTransmittanceColour(std::vector<CString>& cells, const CSpectDataInfo& record,
                                         const std::vector<CString>& rowFormats);
int FormatRecordCellsAbsorbance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                const std::vector<CString>& rowFormats);
int FormatRecordCellsMultiGeometry(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats);
int FormatRecordCellsMultiPointIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                           const std::vector<CString>& rowFormats);
