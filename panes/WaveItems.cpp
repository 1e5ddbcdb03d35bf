/*
 * Builds, reads and writes the trend rows. Reading parses line by line into a local list and pads
 * it to the requested count; writing formats the whole text first and hands it to ReplaceFile in
 * one call.
 */
#include "panes/WaveItems.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Format.h"
#include "platform/ModulePath.h"
#include "platform/ReplaceFile.h"

namespace {

bool ParseInt(const std::string& line, int& value)
{
    char rest = 0;
    // The blank before %c skips a trailing CR, and %c then catches leftover text: "12 x" converts
    // two fields and is refused.
    return std::sscanf(line.c_str(), "%d %c", &value, &rest) == 1;
}

bool ParseRow(const std::string& line, int& index, long long& colour, int& visible)
{
    char rest = 0;
    return std::sscanf(line.c_str(), "%d,%lld,%d %c", &index, &colour, &visible, &rest) == 3;
}

}  // namespace

std::vector<WaveItem> DefaultWaveItems(int count)
{
    std::vector<WaveItem> items;
    for (int i = 2; i < count + 2; ++i) {
        // The mask keeps each channel within a byte: i = 2 gives 253, 251, 247, and at i = 64 blue
        // is -1, which wraps to 255.
        const int r = (255 - i) & 0xFF, g = (255 - 2 * i) & 0xFF, b = (255 - 4 * i) & 0xFF;
        items.push_back({i - 2, i - 2, RGB(r, g, b), i < 10 ? 1 : 0});
    }
    return items;
}

bool ReadWaveItems(const CString& path, int count, std::vector<WaveItem>& items)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::string line;
    int stored = 0;
    if (!in || !std::getline(in, line) || !ParseInt(line, stored))
        return false;
    stored = std::clamp(stored, 0, count);
    std::vector<WaveItem> read;
    for (int i = 0; i < stored && std::getline(in, line); ++i) {
        int index = 0, visible = 0;
        long long colour = 0;
        if (!ParseRow(line, index, colour, visible) || index >= count)
            continue;
        // The row number counts accepted lines, so a skipped line leaves no gap.
        read.push_back({int(read.size()), index < 0 ? 0 : index, COLORREF(colour), visible});
    }
    for (int i = int(read.size()); i < count; ++i)
        read.push_back({i, i, 0, 0});
    // The caller's list changes only here, so a false return leaves it untouched.
    items = std::move(read);
    return true;
}

bool WriteWaveItems(const CString& path, const std::vector<WaveItem>& items)
{
    std::ostringstream out;
    out << items.size() << "\r\n";
    for (const WaveItem& item : items)
        out << item.paramIndex << ',' << int(item.colour) << ',' << item.visible << "\r\n";
    return ReplaceFile(path, out.str());
}

CString WaveItemFilePath() { return FormatText(u"%swaveitem.cfg", GetProgramFolder()); }
