#pragma once

#include <vector>

#include "platform/CString.h"
#include "records/InstrumentType.h"
#include "records/SpectDataInfo.h"

// Builds the parameter table of a record: the rows of the type code's kind
// into rowNames and rowFormats, then the four section titles and the
// instrument-status, product-mark and electrical rows. Every list is emptied
// first. With withValues nonzero and a record given, ": " and the value follow
// each row name (never the section titles). The record's type-25 options
// choose the rows of that kind (no record: none set), with or without values.
// Returns 1 when the kind's rows were built; 0 for a type code without a
// table, and 0 with all six lists empty for a language other than 0, 1 or 2.
int BuildParameterTable(std::vector<CString>& rowFormats, std::vector<CString>& rowNames, InstrumentType typeCode,
                        int language, std::vector<CString>& sectionTitles, std::vector<CString>& statusRows,
                        std::vector<CString>& markRows, std::vector<CString>& electricalRows, int withValues,
                        const CSpectDataInfo* record);
