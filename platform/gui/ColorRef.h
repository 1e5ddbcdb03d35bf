/*
 * Packs and unpacks colours with red in the lowest byte, and converts them to and from QColor.
 */
#pragma once
// GDI colour values: 0x00BBGGRR.
#include <QColor>

#include "platform/WinTypes.h"

using COLORREF = DWORD;

// Each part keeps its low eight bits, so 256 becomes 0. RGB(255, 128, 0) gives 0x000080FF.
constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Alpha is dropped, so a translucent colour comes back opaque from ToQColor.
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
