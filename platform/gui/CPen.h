/*
 * Holds the style, width and colour of a pen as plain values, set together by CreatePen and read
 * back through the accessors.
 */
#pragma once
#include "CGdiObject.h"
#include "ColorRef.h"
#include "GdiConstants.h"

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(Kind::Pen) {}
    CPen(int style, int width, COLORREF color) : CPen() { CreatePen(style, width, color); }

    BOOL CreatePen(int style, int width, COLORREF color)
    {
        /* Bits outside the style mask are dropped, so Style() can be compared with the plain PS_
           constants. */
        m_style = style & PS_STYLE_MASK;
        m_width = width;
        m_color = color;
        m_created = true;
        return TRUE;
    }
    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};
