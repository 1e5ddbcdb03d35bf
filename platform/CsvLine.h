#pragma once
// Fields and lines of the program's CSV files: fields separated by commas,
// lines ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

// Appends one field. It is quoted only when it holds a comma, a quote or a line
// break; a quote inside a quoted field is doubled.
void AppendCsvField(std::u16string& out, std::u16string_view field);
// Appends the fields separated by commas, then CR LF.
void AppendCsvLine(std::u16string& out, const std::vector<CString>& fields);
