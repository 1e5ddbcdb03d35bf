/*
 * Holds a brush as plain values (style, hatch, colour) that CDC turns into a QBrush when it
 * paints. A Create call may be repeated and overwrites the earlier style.
 */
#pragma once
#include "CGdiObject.h"
#include "ColorRef.h"
#include "GdiConstants.h"

class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(Kind::Brush) {}
    explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }

    BOOL CreateSolidBrush(COLORREF color)
    {
        m_style = BS_SOLID;
        m_color = color;
        m_created = true;
        return TRUE;
    }
    BOOL CreateHatchBrush(int hatch, COLORREF color)
    {
        m_style = BS_HATCHED;
        m_hatch = hatch;
        m_color = color;
        m_created = true;
        return TRUE;
    }
    BOOL CreateNullBrush()
    {
        /* Colour and hatch keep their earlier values; drawing code must look at the style first. */
        m_style = BS_NULL;
        m_created = true;
        return TRUE;
    }
    int Style() const { return m_style; }
    int Hatch() const { return m_hatch; }
    COLORREF Color() const { return m_color; }

private:
    int m_style = BS_SOLID;
    int m_hatch = HS_HORIZONTAL;
    COLORREF m_color = RGB(255, 255, 255);
};
