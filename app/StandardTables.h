#pragma once
// The CIE tables the program loads once at start-up from the program folder:
// "XYZ1NM.STD" (401 records of x-bar, y-bar, z-bar as float32) and "V2.STD"
// (scotopic V'(lambda), one line per nanometre from 380 nm).
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

inline constexpr int kStdTableSize = 401;

extern float g_stdX[kStdTableSize];
extern float g_stdY[kStdTableSize];
extern float g_stdZ[kStdTableSize];
extern float g_stdV2[kStdTableSize];

// Reads both tables, each from the first of the folders (each ending with '/')
// that holds it; FALSE after a message box naming the missing file and, on a
// second line, the folders searched. Entries a short file does not reach keep
// their values.
BOOL LoadStandardTables(const std::vector<CString>& folders);

// The second line of a missing-file message: the folders searched.
CString FoldersSearchedLine(const std::vector<CString>& folders);
