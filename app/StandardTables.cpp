/*
 * Fills the four global tables from two files, the binary one first and the text one after it, and
 * reports a missing file in a message box that ends with the folders searched. The X, Y and Z
 * tables are already overwritten when the text file turns out to be missing, so a FALSE result
 * does not mean that nothing changed.
 */
#include "StandardTables.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Format.h"
#include "platform/Language.h"
#include "platform/MessageBox.h"
#include "platform/ModulePath.h"
#include "records/LittleEndian.h"

float g_stdX[kStdTableSize];
float g_stdY[kStdTableSize];
float g_stdZ[kStdTableSize];
float g_stdV2[kStdTableSize];

namespace {

// The float of a "<integer> <float>" line; false when the line holds no such pair.
bool ParseV2Line(const std::string& line, float& value)
{
    // from_chars skips no blanks and takes no leading plus sign, so both are stepped over by hand;
    // unlike strtof it reads the decimal point the same way in every locale.
    const char* p = line.data();
    const char* end = p + line.size();
    auto skip = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            ++p;
    };
    skip();
    int wavelength = 0;
    auto r = std::from_chars(p, end, wavelength);
    if (r.ec != std::errc())
        return false;
    p = r.ptr;
    skip();
    if (p < end && *p == '+')
        ++p;
    float v = 0;
    auto rv = std::from_chars(p, end, v);
    if (rv.ec != std::errc())
        return false;
    value = v;
    return true;
}

void ShowMissing(const char16_t* line, const std::vector<CString>& folders)
{
    AfxMessageBox(CString(line) + u"\n" + FoldersSearchedLine(folders), MB_ICONERROR);
}

}  // namespace

CString FoldersSearchedLine(const std::vector<CString>& folders)
{
    return FormatText(g_english ? u"Folders searched: %s" : u"查找的文件夹：%s", JoinFolders(folders));
}

BOOL LoadStandardTables(const std::vector<CString>& folders)
{
    const CString xyzPath = FindFileIn(folders, u"XYZ1NM.STD");
    std::FILE* xyz = xyzPath.IsEmpty() ? nullptr : std::fopen(xyzPath.ToUtf8().c_str(), "rb");
    if (!xyz) {
        ShowMissing(u"The file \"xyz1nm.std\" is not found!", folders);
        return FALSE;
    }
    for (int i = 0; i < kStdTableSize; ++i) {
        float* columns[] = {&g_stdX[i], &g_stdY[i], &g_stdZ[i]};
        for (float* column : columns) {
            BYTE bytes[4];
            if (std::fread(bytes, 1, 4, xyz) != 4)
                break;
            *column = ReadLeFloat(bytes);
        }
    }
    std::fclose(xyz);

    const CString v2Path = FindFileIn(folders, u"V2.STD");
    std::ifstream v2(v2Path.ToUtf8(), std::ios::binary);
    if (v2Path.IsEmpty() || !v2) {
        ShowMissing(u"The file \"V2.std\" is not found!", folders);
        return FALSE;
    }
    // The count on the first line ("NUM:n") is not used: 401 lines follow whatever it says.
    std::string line;
    std::getline(v2, line);
    // A row's place decides its entry, not the wavelength written in it: the third row after the
    // heading goes to index 2. A row that does not parse ends the loop, and the load still returns
    // TRUE.
    for (int i = 0; i < kStdTableSize && std::getline(v2, line); ++i) {
        if (!ParseV2Line(line, g_stdV2[i]))
            break;
    }
    return TRUE;
}
