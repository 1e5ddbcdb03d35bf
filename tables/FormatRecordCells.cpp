#include "tables/FormatRecordCells.h"

#include "tables/KindTables.h"
#include "tables/ParameterTableIlluminance.h"

int FormatRecordCells(std::vector<CString>& cells, InstrumentType typeCode, const CSpectDataInfo& record,
                      const std::vector<CString>& rowFormats)
{
    cells.clear();
    cells.push_back(record.BarCode);
    const ParameterTable* table = FindCellTable(typeCode);
    if (table == nullptr)
        return 0;
    table->AppendCells(record, rowFormats, cells);
    return 1;
}

int FormatRecordCellsIlluminance(std::vector<CString>& cells, const CSpectDataInfo& record,
                                 const std::vector<CString>& rowFormats)
{
    IlluminanceTable.AppendCells(record, rowFormats, cells);
    return 1;
}
