#pragma once
// A device context with GDI's drawing rules over QPainter. Targets: a widget (in
// its paint event), a QImage, or a printer / PDF page (600 dpi device pixels).
// Coordinates are device pixels; antialiasing of shapes is off so that pixel
// geometry matches what the drawing code computes.
#include <memory>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "CBrush.h"
#include "CFont.h"
#include "CPen.h"
#include "CPoint.h"
#include "CRect.h"
#include "CRgn.h"
#include "CSize.h"
#include "TextMetric.h"

class CDC {
public:
    // Begins painting on the device and ends when the CDC is destroyed.
    explicit CDC(QPaintDevice* device);
    // Draws through a painter the caller owns (already active).
    explicit CDC(QPainter* painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() { return m_painter; }
    // True for printers and PDF pages.
    BOOL IsPrinting() const { return m_printing; }
    int GetDeviceCaps(int index) const;

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return m_pen; }
    CBrush* GetCurrentBrush() const { return m_brush; }
    CFont* GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetROP2(int mode);
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    // Draws from the current position up to, not including, the end point.
    BOOL LineTo(int x, int y);
    BOOL LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_state.position; }

    // Outline with the pen, inside with the brush; right and bottom are excluded.
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const CRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL Polygon(const CPoint* points, int count);
    BOOL Polyline(const CPoint* points, int count);
    BOOL SetPixel(int x, int y, COLORREF color);

    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL PaintRgn(CRgn* region);
    // Frame of the given width and height inside the region's border.
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    // Fills exactly the rectangle; like the original it leaves the background colour set to the colour.
    void FillSolidRect(const CRect& r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
    {
        FillSolidRect(CRect(x, y, x + cx, y + cy), color);
    }
    void FillRect(const CRect& r, CBrush* brush);
    void IntersectClipRect(const CRect& r);
    void SelectClipRgn(CRgn* region);

    // Text at a point placed by the text alignment; an opaque background fills the text box.
    BOOL TextOut(int x, int y, const CString& text);
    // Text in a rectangle (DT_ formats); returns the text height.
    int DrawText(const CString& text, CRect& r, UINT format);
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    void DrawImage(const QImage& image, int x, int y);
    // Stretches the whole image over the rectangle.
    void DrawImage(const QImage& image, const CRect& target);

    // Saves the selections, colours, modes, position and clip; returns the saved level.
    int SaveDC();
    // Restores a level returned by SaveDC, or the last one with -1.
    BOOL RestoreDC(int savedDC);

    // The Qt font a GDI font description gives on this device.
    QFont MakeQFont(const LOGFONT& font) const;

private:
    struct State {
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = 2;
        UINT textAlign = 0;
        int rop2 = 13;
        int polyFillMode = 1;
        CPoint position;
        CPoint viewportOrg;
    };
    struct Saved {
        State state;
        CPen* pen;
        CBrush* brush;
        CFont* font;
        QFont qfont;
    };

    void Init();
    QPen CurrentQPen(bool forLine) const;
    QBrush CurrentQBrush() const;
    void BeginShape(bool forLine);
    void EndShape();
    // A closed shape in the box with the current pen and brush; nothing in an empty box.
    template <class Draw>
    BOOL DrawClosedShape(int left, int top, int right, int bottom, Draw draw);
    void ApplyRop();
    // A line of a width-1 alternate pen: every other pixel.
    void DrawAlternateLine(CPoint from, CPoint to);
    QPoint TextOrigin(int x, int y, int width, const QFontMetrics& fm) const;
    // The font text is drawn and measured with. GDI draws the characters of a
    // simple script with the glyphs its font's character map gives them; Qt
    // shapes them with the font's own features, which can put in glyphs that
    // no character maps to (the CJK fonts' proportional digits). Such text,
    // written to a PDF, loses those characters to search and copy, so it is
    // drawn unshaped, as GDI draws it; other text is drawn shaped as it is.
    QFont TextFont(const QString& text) const;

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;
    bool m_printing = false;
    // A page recorded as a picture, as the print preview records its pages.
    // The toolkit plays a picture's text back by laying it out anew, run by
    // run, and a run in another face than the font's first (the ideographs
    // beside Latin text) comes back lighter and lower than it was drawn.
    // TextOut records its text there as the outlines of the glyphs drawn,
    // which play back as the PDF of the page shows them.
    bool m_recorded = false;
    State m_state;
    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
    QFont m_qfont;
    std::vector<Saved> m_saved;
};
