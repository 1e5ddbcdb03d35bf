/*
 * Turns a record into display cells by handing it to the table of its kind, which does the
 * formatting. The general entry point starts a fresh row with the bar code and looks the table up
 * by type code and record; the single-kind functions name their table directly and append to
 * whatever the list holds. All of them meet in AppendKindCells, so a kind's cells come out the
 * same by either way in when the same table is chosen. The formats must be in the order of that
 * table's rows.
 */
#include "tables/FormatRecordCells.h"

#include "tables/KindTables.h"
#include "tables/ParameterTableAbsorbance.h"
#include "tables/ParameterTableBandRatio.h"
#include "tables/ParameterTableBlueLightHazard.h"
#include "tables/ParameterTableBlueLightHazardFlicker.h"
#include "tables/ParameterTableColour.h"
#include "tables/ParameterTableFlash.h"
#include "tables/ParameterTableFlicker.h"
#include "tables/ParameterTableIlluminance.h"
#include "tables/ParameterTableInfrared.h"
#include "tables/ParameterTableLuminance.h"
#include "tables/ParameterTableLuminousFlux.h"
#include "tables/ParameterTableMultiFunction.h"
#include "tables/ParameterTableMultiGeometry.h"
#include "tables/ParameterTableMultiPointIlluminance.h"
#include "tables/ParameterTablePlantLighting.h"
#include "tables/ParameterTablePlantTm30.h"
#include "tables/ParameterTablePlantTm30Flicker.h"
#include "tables/ParameterTableTransmittanceColour.h"
#include "tables/ParameterTableTransmittanceReflectance.h"
#include "tables/ParameterTableUVIrradiance.h"

namespace {

// Always returns 1, however many cells the table appended: a format list that ran short is not
// reported to the caller.
int AppendKindCells(const ParameterTable& table, std::vector<CString>& cells, const CSpectDataInfo& record,
                    const std::vector<CString>& rowFormats)
{
    table.AppendCells(record, rowFormats, cells);
    return 1;
}

}  // namespace

// The list is reused from record to record, so it is cleared here, not by the caller.
int FormatRecordCells(std::vector<CString>& cells, InstrumentType typeCode, const CSpectDataInfo& record,
                      const std::vector<CString>& rowFormats)
{
    cells.clear();
    // Added before the lookup, so that a record without a table still gives a row that can be
    // recognised by its bar code.
    cells.push_back(record.BarCode);
    // The lookup takes the record as well as the type code, since a type code alone need not
    // settle the table.
    const ParameterTable* table = FindCellTable(typeCode, record);
    if (table == nullptr)
        return 0;
    // The bar code has no format of its own, so cells and formats are offset by one: cells[1] is
    // made with rowFormats[0], cells[2] with rowFormats[1].
    return AppendKindCells(*table, cells, record, rowFormats);
}

// The table is fixed by the function called, and the record's type code is not checked against it
// here. The caller must know the kind already. The same holds for the formatters below that name a
// constant table.
int FormatRecordCellsIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                 const std::vector<CString>& rowFormats)
{
    return AppendKindCells(IlluminanceTable, cells, record, rowFormats);
}

// Uses a table of its own, so formats taken from the Illuminance table need not line up with these
// rows.
int FormatRecordCellsIlluminanceNoTlci(std::vector<CString>& cells, const CSpectDataInfo& record,
                                       const std::vector<CString>& rowFormats)
{
    return AppendKindCells(IlluminanceNoTlciTable, cells, record, rowFormats);
}

// Cells go after those already in the list: called on a list holding one bar code, the first value
// lands at index 1; called on an empty list, at index 0.
int FormatRecordCellsLuminousFlux(std::vector<CString>& cells, const CSpectDataInfo& record,
                                  const std::vector<CString>& rowFormats)
{
    return AppendKindCells(LuminousFluxTable, cells, record, rowFormats);
}

int FormatRecordCellsLuminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats)
{
    return AppendKindCells(LuminanceTable, cells, record, rowFormats);
}

int FormatRecordCellsBlueLightHazard(std::vector<CString>& cells, const CSpectDataInfo& record,
                                     const std::vector<CString>& rowFormats)
{
    return AppendKindCells(BlueLightHazardTable, cells, record, rowFormats);
}

// The plain blue light hazard table and this one are separate objects; pass the formats that
// belong to the one called.
int FormatRecordCellsBlueLightHazardFlicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                                            const std::vector<CString>& rowFormats)
{
    return AppendKindCells(BlueLightHazardFlickerTable, cells, record, rowFormats);
}

int FormatRecordCellsFlicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                             const std::vector<CString>& rowFormats)
{
    return AppendKindCells(FlickerTable, cells, record, rowFormats);
}

int FormatRecordCellsFlash(std::vector<CString>& cells, const CSpectDataInfo& record,
                           const std::vector<CString>& rowFormats)
{
    return AppendKindCells(FlashTable, cells, record, rowFormats);
}

int FormatRecordCellsPlantLighting(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats)
{
    return AppendKindCells(PlantLightingTable, cells, record, rowFormats);
}

int FormatRecordCellsPlantTm30(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats)
{
    return AppendKindCells(PlantTm30Table, cells, record, rowFormats);
}

// Plant lighting, plant TM-30 and this kind each have their own table, so a change to one's rows
// must be matched in the formats passed to that formatter only.
int FormatRecordCellsPlantTm30Flicker(std::vector<CString>& cells, const CSpectDataInfo& record,
                                      const std::vector<CString>& rowFormats)
{
    return AppendKindCells(PlantTm30FlickerTable, cells, record, rowFormats);
}

int FormatRecordCellsMultiFunction(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats)
{
    return AppendKindCells(MultiFunctionTable, cells, record, rowFormats);
}

int FormatRecordCellsBandRatio(std::vector<CString>& cells, const CSpectDataInfo& record,
                               const std::vector<CString>& rowFormats)
{
    return AppendKindCells(BandRatioTable, cells, record, rowFormats);
}

int FormatRecordCellsUVIrradiance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                  const std::vector<CString>& rowFormats)
{
    return AppendKindCells(UVIrradianceTable, cells, record, rowFormats);
}

// The two infrared formatters differ only in the table: this one for the bands, the next for the
// custom band.
int FormatRecordCellsInfraredBands(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats)
{
    return AppendKindCells(InfraredBandsTable, cells, record, rowFormats);
}

int FormatRecordCellsInfraredCustomBand(std::vector<CString>& cells, const CSpectDataInfo& record,
                                        const std::vector<CString>& rowFormats)
{
    return AppendKindCells(InfraredCustomBandTable, cells, record, rowFormats);
}

int FormatRecordCellsTransmittanceReflectance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                              const std::vector<CString>& rowFormats)
{
    // The one single-kind formatter whose table depends on the record: its address is passed so
    // that the sample-mode option can choose the rows. Formats built for a record in another mode
    // may therefore not match these rows one to one.
    return AppendKindCells(TransmittanceReflectanceTable(&record), cells, record, rowFormats);
}

int FormatRecordCellsColour(std::vector<CString>& cells, const CSpectDataInfo& record,
                            const std::vector<CString>& rowFormats)
{
    return AppendKindCells(ColourTable, cells, record, rowFormats);
}

// Not a combination of the two formatters above: it runs one table of its own, so the cells follow
// that table's order.
int FormatRecordCellsTransmittanceColour(std::vector<CString>& cells, const CSpectDataInfo& record,
                                         const std::vector<CString>& rowFormats)
{
    return AppendKindCells(TransmittanceColourTable, cells, record, rowFormats);
}

int FormatRecordCellsAbsorbance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                const std::vector<CString>& rowFormats)
{
    return AppendKindCells(AbsorbanceTable, cells, record, rowFormats);
}

int FormatRecordCellsMultiGeometry(std::vector<CString>& cells, const CSpectDataInfo& record,
                                   const std::vector<CString>& rowFormats)
{
    return AppendKindCells(MultiGeometryTable, cells, record, rowFormats);
}

// Like the others, it leaves the list uncleared; a caller that reuses one list for several records
// must empty it between them, or the rows run together.
int FormatRecordCellsMultiPointIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                           const std::vector<CString>& rowFormats)
{
    return AppendKindCells(MultiPointIlluminanceTable, cells, record, rowFormats);
}
