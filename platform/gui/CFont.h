#pragma once
#include "CGdiObject.h"
#include "LogFont.h"

class CDC;

class CFont : public CGdiObject {
public:
    CFont() : CGdiObject(Kind::Font) {}

    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const CString& face);
    BOOL CreateFontIndirect(const LOGFONT* font);
    // Size in tenths of a point; converted at the device's resolution (96 dpi without a device).
    BOOL CreatePointFont(int pointTenths, const CString& face, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const;
    const LOGFONT& LogFont() const { return m_logFont; }

private:
    LOGFONT m_logFont;
};
