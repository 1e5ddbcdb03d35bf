#pragma once
// The trend pane's rows and their file "waveitem.cfg" in the program folder:
// ANSI text with CR LF line ends, the row count on the first line, then one
// line "index,colour,visible" per row in row order (the colour a decimal
// COLORREF). The row number is the line's position and is not stored.
#include <vector>

#include "platform/CString.h"
#include "platform/gui/ColorRef.h"

struct WaveItem {
    int row = 0;
    int paramIndex = 0;  // index into the offered quantity names
    COLORREF colour = 0;
    int visible = 0;
};

// One row per name: row and index i, a pale colour, the first eight shown.
std::vector<WaveItem> DefaultWaveItems(int count);

// The rows of the file, always `count` of them: a count line above `count`
// reads `count` rows, a negative one none; a negative index reads as 0; a line
// that is not three integers or whose index is `count` or more is skipped; the
// rows the file does not give are {i, i, black, hidden}. Nothing when the file
// cannot be opened or its first line is not a number.
bool ReadWaveItems(const CString& path, int count, std::vector<WaveItem>& items);

// Writes the rows in place of the file (whole or not at all); false on failure.
bool WriteWaveItems(const CString& path, const std::vector<WaveItem>& items);

CString WaveItemFilePath();
