/*
 * Fills a LOGFONT description and keeps a copy of it. CreateFont and CreatePointFont both end in
 * CreateFontIndirect, the one place here that stores the description and marks the font created.
 * GetLogFont hands the copy back while that mark is set.
 */
#include "CFont.h"

#include <cmath>

#include "CDC.h"

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const CString& face)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    // A null description leaves the earlier font and its created mark untouched.
    if (!font)
        return FALSE;
    m_logFont = *font;
    m_created = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointTenths, const CString& face, CDC* dc)
{
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    LOGFONT lf;
    // A point is 1/72 inch, so tenths of a point divide by 720: 120 at 96 dpi gives 16, stored as
    // -16. In GDI a negative height means the character height without internal leading.
    lf.lfHeight = -LONG(std::lround(double(pointTenths) * dpi / 720.0));
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    // After DeleteObject the description is still stored, but this reports 0 and leaves the
    // caller's structure unchanged.
    if (!font || !m_created)
        return 0;
    *font = m_logFont;
    return int(sizeof(LOGFONT));
}
