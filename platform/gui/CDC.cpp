/*
 * Carries out GDI-style drawing through a QPainter. Pens, brushes, colours and modes are merely
 * recorded when set, and a Qt pen or brush is built from them when something is drawn; the Qt font
 * is built earlier, when a font is selected. Shapes run as BeginShape, a painter call, then
 * EndShape, which takes the raster operation off again. Text is measured and drawn with the font
 * TextFont picks, so that both agree. The object's saved states and the painter's own must stay
 * equally deep, since they are popped together.
 */
#include "CDC.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QTextLayout>

#include "FontFaceMap.h"
#include "QtText.h"
#include "RadicalFreeFont.h"

namespace {

// The stock objects are function statics because CDC keeps bare pointers to what is selected; they
// outlive the device contexts that use them. An index other than white or null gives the black
// pen.
CPen* StockPen(int index)
{
    static CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    static CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    static CPen null(PS_NULL, 1, RGB(0, 0, 0));
    return index == WHITE_PEN ? &white : index == NULL_PEN ? &null : &black;
}

CBrush* StockBrush(int index)
{
    static CBrush white(RGB(255, 255, 255));
    static CBrush ltgray(RGB(192, 192, 192));
    static CBrush gray(RGB(128, 128, 128));
    static CBrush dkgray(RGB(64, 64, 64));
    static CBrush black(RGB(0, 0, 0));
    // The CBrush constructors give only solid brushes, so the null one is made by a call in an
    // initializer.
    static CBrush null = [] {
        CBrush b;
        b.CreateNullBrush();
        return b;
    }();
    switch (index) {
    case LTGRAY_BRUSH:
        return &ltgray;
    case GRAY_BRUSH:
        return &gray;
    case DKGRAY_BRUSH:
        return &dkgray;
    case BLACK_BRUSH:
        return &black;
    case NULL_BRUSH:
        return &null;
    // Takes in WHITE_BRUSH and unknown indexes alike, so the result is not null.
    default:
        return &white;
    }
}

// The sign of the height matters to MakeQFont: 16 is the height of the whole cell, while -11 asks
// for a font of 11 pixels.
CFont* StockFont(int index)
{
    static CFont system = [] {
        CFont f;
        f.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"System");
        return f;
    }();
    static CFont gui = [] {
        CFont f;
        f.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"MS Shell Dlg");
        return f;
    }();
    return index == DEFAULT_GUI_FONT ? &gui : &system;
}

// Dash patterns of GDI's cosmetic styled pens, in pixels.
QList<qreal> DashPattern(int style)
{
    // Qt counts dash lengths in pen widths, so these are pixels only for a pen of width 1, the one
    // width CurrentQPen uses them with. An empty list means the style has no gaps, and callers
    // test for that.
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

Qt::BrushStyle HatchStyle(int hatch)
{
    switch (hatch) {
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return Qt::HorPattern;
    }
}

// A rectangle without width or height: GDI draws no shape there, not even an outline.
bool EmptyShape(int left, int top, int right, int bottom) { return left == right || top == bottom; }

// Corners may come in either order. With left 10 and right 20 the width is 9, and the pen covers
// columns 10 to 19. An empty box would give a width or height of -1, so DrawClosedShape turns it
// away first.
QRect ShapeRect(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // QPainter strokes x..x+w with a one-pixel pen; GDI's shape covers left..right-1.
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

}  // namespace

// Relies on m_ownPainter being declared before m_painter in the class: members are initialized in
// that order, and the second takes its pointer from the first.
CDC::CDC(QPaintDevice* device) : m_ownPainter(std::make_unique<QPainter>(device)), m_painter(m_ownPainter.get())
{
    Init();
}

CDC::CDC(QPainter* painter) : m_painter(painter) { Init(); }

CDC::~CDC()
{
    // Undoes SaveDC calls that were not restored, so that a painter owned by the caller gets back
    // as many restores as it had saves.
    while (!m_saved.empty()) {
        m_saved.pop_back();
        m_painter->restore();
    }
    if (m_ownPainter && m_ownPainter->isActive())
        m_ownPainter->end();
}

void CDC::Init()
{
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    const QPaintDevice* device = m_painter->device();
    const QPaintEngine* engine = m_painter->paintEngine();
    // The engine is asked as well as the device, because a PDF page is not a device of the printer
    // type.
    m_printing = (device && device->devType() == QInternal::Printer) || (engine && engine->type() == QPaintEngine::Pdf);
    m_recorded = engine && engine->type() == QPaintEngine::Picture;
    m_pen = StockPen(BLACK_PEN);
    m_brush = StockBrush(WHITE_BRUSH);
    // Must come after m_printing is set: MakeQFont reads it to choose the font families.
    SelectObject(StockFont(SYSTEM_FONT));
}

int CDC::GetDeviceCaps(int index) const
{
    const QPaintDevice* device = m_painter->device();
    if (!device)
        return 0;
    switch (index) {
    case HORZRES:
        return device->width();
    case VERTRES:
        return device->height();
    case LOGPIXELSX:
        return device->logicalDpiX();
    case LOGPIXELSY:
        return device->logicalDpiY();
    default:
        return 0;
    }
}

// Keeps the pointer, not a copy, so the pen must live as long as it is selected. Null changes
// nothing and just returns the current pen. The brush and font overloads follow the same rules.
CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = m_pen;
    if (pen)
        m_pen = pen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = m_brush;
    if (brush)
        m_brush = brush;
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = m_font;
    if (font) {
        m_font = font;
        // The font is converted here once, so a later change to the CFont does not reach the
        // drawing until it is selected again. Pens and brushes, in contrast, are read at each
        // drawing.
        m_qfont = MakeQFont(font->LogFont());
    }
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object)
        return nullptr;
    // The casts pick the typed overloads above. A kind that is none of these three selects nothing
    // and gives null.
    switch (object->GetKind()) {
    case CGdiObject::Kind::Pen:
        return SelectObject(static_cast<CPen*>(object));
    case CGdiObject::Kind::Brush:
        return SelectObject(static_cast<CBrush*>(object));
    case CGdiObject::Kind::Font:
        return SelectObject(static_cast<CFont*>(object));
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    if (index == WHITE_PEN || index == BLACK_PEN || index == NULL_PEN)
        return SelectObject(StockPen(index));
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT)
        return SelectObject(StockFont(index));
    // Whatever is neither a listed pen nor a listed font is taken for a brush, so an unknown index
    // selects the white brush.
    return SelectObject(StockBrush(index));
}

// This and the next setters store the value and return the old one; the painter learns of it only
// when something is drawn.
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }

COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }

int CDC::SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }

UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_state.textAlign, align); }

int CDC::SetROP2(int mode) { return std::exchange(m_state.rop2, mode); }

int CDC::SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_state.viewportOrg;
    // The painter is moved by the difference alone, which keeps a transform it already had. Going
    // from (10, 20) to (30, 5) translates by (20, -15).
    m_painter->translate(x - old.x, y - old.y);
    m_state.viewportOrg = CPoint(x, y);
    return old;
}

QFont CDC::MakeQFont(const LOGFONT& lf) const
{
    QFont font;
    QStringList families = MapFontFace(ToQString(lf.lfFaceName));
    // A printed page keeps its text: pdftotext and a PDF viewer's search
    // read the characters drawn, not the radicals that share their glyphs.
    if (m_printing)
        for (QString& family : families)
            family = RadicalFreeFamily(family);
    font.setFamilies(families);
    font.setStyleStrategy(QFont::PreferMatch);
    // A weight of 0 leaves the choice open in GDI and becomes normal here; others are held to
    // 1..1000, the range Qt accepts.
    font.setWeight(lf.lfWeight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(int(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0) {
        // A negative height is the character height without internal leading, which is what Qt's
        // pixel size means.
        font.setPixelSize(int(-lf.lfHeight));
    } else if (lf.lfHeight == 0) {
        font.setPixelSize(13);
    } else {
        // A positive height is the whole cell (ascent + descent): scale from a reference size.
        font.setPixelSize(100);
        QFontMetricsF fm(font, m_painter->device());
        const double cell = fm.ascent() + fm.descent();
        // If the cell measures 125 at size 100, a height of 16 gives 16 * 100 / 125 = 12.8,
        // rounded to 13. The floor of 1 is there because Qt refuses a pixel size of 0.
        font.setPixelSize(std::max(1, int(std::lround(lf.lfHeight * 100.0 / (cell > 0 ? cell : 100.0)))));
    }
    return font;
}

// Builds the pen from the selected one. Only a width of 1 (0 counts as 1) keeps a dash style;
// wider pens come out solid with round ends and joins. forLine tells open lines from closed
// outlines.
QPen CDC::CurrentQPen(bool forLine) const
{
    const int style = m_pen->Style();
    if (style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(m_pen->Color()));
    const int width = std::max(1, m_pen->Width());
    pen.setWidth(width);
    if (width == 1) {
        // A flat cap leaves out the last pixel of a line, as GDI does.
        pen.setCapStyle(forLine ? Qt::FlatCap : Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        const QList<qreal> dashes = DashPattern(style);
        if (!dashes.isEmpty()) {
            // A square cap would lengthen each dash by half a pixel at both ends, turning 3 on, 3
            // off into 4 on, 2 off.
            pen.setCapStyle(Qt::FlatCap);
            pen.setDashPattern(dashes);
        }
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

QBrush CDC::CurrentQBrush() const
{
    switch (m_brush->Style()) {
    case BS_NULL:
        return QBrush(Qt::NoBrush);
    case BS_HATCHED:
        return QBrush(ToQColor(m_brush->Color()), HatchStyle(m_brush->Hatch()));
    default:
        return QBrush(ToQColor(m_brush->Color()));
    }
}

void CDC::ApplyRop()
{
    // Printers have no raster operations: an inverting pen draws as a plain pen there.
    if (m_state.rop2 == R2_NOT && !m_printing)
        m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
}

// Sets the painter up for one shape. Each call needs an EndShape after the drawing, or text and
// fills that follow could still invert. A line gets no brush.
void CDC::BeginShape(bool forLine)
{
    m_painter->setPen(CurrentQPen(forLine));
    m_painter->setBrush(forLine ? QBrush(Qt::NoBrush) : CurrentQBrush());
    ApplyRop();
}

void CDC::EndShape() { m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver); }

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y)
{
    // The position moves before the early return, so a null pen or a line without length still
    // updates it.
    const CPoint from = std::exchange(m_state.position, CPoint(x, y));
    if (from == CPoint(x, y) || m_pen->Style() == PS_NULL)
        return TRUE;
    const QLine line(from.ToQPoint(), QPoint(x, y));
    // The solid line goes first and the dashes over it. It is left out for R2_NOT, where it would
    // paint a colour over pixels that are to be inverted.
    if (m_state.bkMode == OPAQUE && !DashPattern(m_pen->Style()).isEmpty() && m_pen->Width() <= 1 &&
        m_state.rop2 != R2_NOT) {
        // An opaque background fills the gaps of a styled pen.
        QPen gaps(ToQColor(m_state.bkColor), 1, Qt::SolidLine, Qt::FlatCap);
        m_painter->setPen(gaps);
        m_painter->drawLine(line);
    }
    BeginShape(true);
    if (m_pen->Style() == PS_ALTERNATE && m_pen->Width() <= 1)
        DrawAlternateLine(from, CPoint(x, y));
    else
        m_painter->drawLine(line);
    EndShape();
    return TRUE;
}

// Runs between BeginShape and EndShape and starts from the pen set there, keeping its colour and
// width.
void CDC::DrawAlternateLine(CPoint from, CPoint to)
{
    // Every other pixel of the line's own pixels, from the first, without the end
    // point; a dash pattern cannot express single pixels at every slope.
    QPen pen = m_painter->pen();
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    m_painter->setPen(pen);
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    const int steps = std::max(dx, dy);
    QList<QPoint> points;
    int x = from.x, y = from.y;
    // Bresenham's line, with the error starting at half the longer side. From (0, 0) to (4, 2)
    // there are 4 steps and the error starts at 2; the walk passes (0, 0), (1, 0), (2, 1), (3, 1),
    // and the even steps keep (0, 0) and (2, 1).
    int error = (dx > dy ? dx : -dy) / 2;
    for (int i = 0; i < steps; ++i) {
        if (i % 2 == 0)
            points.append(QPoint(x, y));
        // Both tests need the error as it was before this step; the first one changes it.
        const int e = error;
        if (e > -dx) {
            error -= dy;
            x += sx;
        }
        if (e < dy) {
            error += dx;
            y += sy;
        }
    }
    m_painter->drawPoints(points.data(), int(points.size()));
}

// Shared frame of the box shapes: draw gets the adjusted rectangle while pen, brush and raster
// operation are in force. An empty box counts as success.
template <class Draw>
BOOL CDC::DrawClosedShape(int left, int top, int right, int bottom, Draw draw)
{
    if (EmptyShape(left, top, right, bottom))
        return TRUE;
    BeginShape(false);
    draw(ShapeRect(left, top, right, bottom));
    EndShape();
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom)
{
    return DrawClosedShape(left, top, right, bottom, [this](const QRect& r) { m_painter->drawRect(r); });
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom)
{
    return DrawClosedShape(left, top, right, bottom, [this](const QRect& r) { m_painter->drawEllipse(r); });
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return DrawClosedShape(left, top, right, bottom, [&](const QRect& r) {
        // GDI gives the full width and height of the corner ellipse, Qt takes radii: a width of 10
        // becomes 5.
        m_painter->drawRoundedRect(r, ellipseWidth / 2.0, ellipseHeight / 2.0);
    });
}

// The points are used as given, without the one-pixel reduction of the box shapes, and the painter
// closes the outline itself.
BOOL CDC::Polygon(const CPoint* points, int count)
{
    if (count < 2)
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << points[i].ToQPoint();
    BeginShape(false);
    m_painter->drawPolygon(polygon, m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    EndShape();
    return TRUE;
}

BOOL CDC::Polyline(const CPoint* points, int count)
{
    if (count < 2)
        return FALSE;
    // The segments go through LineTo, which moves the current position; it is put back afterwards.
    // As each segment leaves out its end pixel and the next begins there, an inverting pen does
    // not invert a joint twice. Dashes start anew at each segment.
    const CPoint saved = m_state.position;
    MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        LineTo(points[i]);
    m_state.position = saved;
    return TRUE;
}

BOOL CDC::SetPixel(int x, int y, COLORREF color)
{
    // Filled as a rectangle of one pixel, so neither the pen nor the raster operation plays a
    // part.
    m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    if (!region || !brush)
        return FALSE;
    // The brush is selected just long enough for CurrentQBrush to convert it, and the old one is
    // back before painting starts.
    CBrush* old = SelectObject(brush);
    const QBrush qbrush = CurrentQBrush();
    SelectObject(old);
    ApplyRop();
    // The rectangles of a QRegion do not overlap, so an inverting fill touches each pixel once.
    for (const QRect& r : region->Region())
        m_painter->fillRect(r, qbrush);
    EndShape();
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) { return FillRgn(region, m_brush); }

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height)
{
    if (!region || !brush)
        return FALSE;
    const QRegion& r = region->Region();
    // A pixel is inner when the region also covers the pixels width to its left and right and
    // height above and below. In a region of columns 0 to 9 with width 2, columns 2 to 7 are
    // inner, and 0, 1, 8 and 9 make the frame.
    const QRegion inner = r.intersected(r.translated(width, 0))
                              .intersected(r.translated(-width, 0))
                              .intersected(r.translated(0, height))
                              .intersected(r.translated(0, -height));
    CRgn frame;
    frame.SetRegion(r.subtracted(inner));
    return FillRgn(&frame, brush);
}

void CDC::FillSolidRect(const CRect& r, COLORREF color)
{
    m_painter->fillRect(r.ToQRect(), ToQColor(color));
    m_state.bkColor = color;
}

// Unlike FillRgn, it does not apply the raster operation.
void CDC::FillRect(const CRect& r, CBrush* brush)
{
    if (!brush || brush->Style() == BS_NULL)
        return;
    CBrush* old = SelectObject(brush);
    m_painter->fillRect(r.ToQRect(), CurrentQBrush());
    SelectObject(old);
}

void CDC::IntersectClipRect(const CRect& r)
{
    // Without an active clip there is nothing to intersect with, so the rectangle becomes the
    // clip.
    m_painter->setClipRect(r.ToQRect(), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CDC::SelectClipRgn(CRgn* region)
{
    if (region)
        m_painter->setClipRegion(region->Region());
    else
        m_painter->setClipping(false);
}

QPoint CDC::TextOrigin(int x, int y, int width, const QFontMetrics& fm) const
{
    // In GDI's values TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM,
    // so each serves as the mask and the result is compared whole. For x 100 and width 40, left is
    // 100, 80 when centred and 60 when right-aligned.
    const UINT horizontal = m_state.textAlign & TA_CENTER;
    const UINT vertical = m_state.textAlign & TA_BASELINE;
    const int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
    const int baseline = vertical == TA_BASELINE ? y : vertical == TA_BOTTOM ? y - fm.descent() : y + fm.ascent();
    return QPoint(left, baseline);
}

// Lays the text out shaped and looks up each glyph among those the same run's font maps the
// characters to. One glyph not found there makes the whole string unshaped; empty text has no runs
// and keeps m_qfont.
QFont CDC::TextFont(const QString& text) const
{
    QTextLayout layout(text, m_qfont, m_painter->device());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> mapped = run.rawFont().glyphIndexesForString(text);
        for (const quint32 glyph : run.glyphIndexes()) {
            if (!mapped.contains(glyph)) {
                QFont unshaped = m_qfont;
                // Adds to the strategy instead of replacing it, so the matching preference from
                // MakeQFont stays.
                unshaped.setStyleStrategy(QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
                return unshaped;
            }
        }
    }
    return m_qfont;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    const QString qtext = ToQString(text);
    const QFont font = TextFont(qtext);
    const QFontMetrics fm(font, m_painter->device());
    const int width = fm.horizontalAdvance(qtext);
    const bool updateCp = (m_state.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y passed in are ignored and the text starts at the current
    // position.
    if (updateCp) {
        x = m_state.position.x;
        y = m_state.position.y;
    }
    m_painter->save();
    // Moving the origin to the text point first makes that point the centre of the rotation; the
    // alignment is then worked out around (0, 0).
    m_painter->translate(x, y);
    const int escapement = m_font ? int(m_font->LogFont().lfEscapement) : 0;
    // Escapement is in tenths of a degree counterclockwise, while Qt turns clockwise: 900 becomes
    // -90 degrees.
    if (escapement != 0)
        m_painter->rotate(-escapement / 10.0);
    const QPoint origin = TextOrigin(0, 0, width, fm);
    if (m_state.bkMode == OPAQUE)
        m_painter->fillRect(QRect(origin.x(), origin.y() - fm.ascent(), width, fm.ascent() + fm.descent()),
                            ToQColor(m_state.bkColor));
    if (m_recorded) {
        QPainterPath outlines;
        // A path knows no device, so the font is tied to the painter's here to match the metrics
        // used above.
        outlines.addText(origin, QFont(font, m_painter->device()), qtext);
        // Smoothed as the glyphs themselves are.
        m_painter->setRenderHint(QPainter::Antialiasing, true);
        m_painter->fillPath(outlines, ToQColor(m_state.textColor));
    } else {
        m_painter->setFont(font);
        m_painter->setPen(ToQColor(m_state.textColor));
        m_painter->drawText(origin, qtext);
    }
    // Takes back the move, the rotation, the font and pen, and the antialiasing that shapes must
    // not have.
    m_painter->restore();
    if (updateCp) {
        // Centred text leaves the position where it was.
        const UINT horizontal = m_state.textAlign & TA_CENTER;
        if (horizontal == TA_LEFT)
            m_state.position.x += width;
        else if (horizontal == TA_RIGHT)
            m_state.position.x -= width;
    }
    return TRUE;
}

int CDC::DrawText(const CString& text, CRect& r, UINT format)
{
    int flags = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    const QString qtext = ToQString(text);
    const QFont font = TextFont(qtext);
    const QFontMetrics fm(font, m_painter->device());
    // Measures without drawing and changes only right and bottom of r. 1 << 20 stands for no
    // limit; only the size of the result is used, so where alignment puts the text in so wide a
    // box does not matter.
    if (format & DT_CALCRECT) {
        const int width = (format & DT_WORDBREAK) ? std::max(1, r.Width()) : 1 << 20;
        const QRect bound = fm.boundingRect(QRect(r.left, r.top, width, 1 << 20), flags, qtext);
        r.right = r.left + bound.width();
        r.bottom = r.top + bound.height();
        return bound.height();
    }
    m_painter->setFont(font);
    QRect bound;
    if (m_state.bkMode == OPAQUE) {
        bound = m_painter->boundingRect(r.ToQRect(), flags, qtext);
        // The background has to go under the text, so the text is measured first; the fill stays
        // inside r even with DT_NOCLIP.
        m_painter->fillRect(bound.intersected(r.ToQRect()), ToQColor(m_state.bkColor));
    }
    m_painter->setPen(ToQColor(m_state.textColor));
    m_painter->drawText(r.ToQRect(), flags, qtext, &bound);
    return bound.height();
}

CSize CDC::GetTextExtent(const CString& text) const
{
    const QString qtext = ToQString(text);
    const QFontMetrics fm(TextFont(qtext), m_painter->device());
    // The same font and sums as in TextOut, so the size equals its opaque text box before any
    // rotation.
    return CSize(fm.horizontalAdvance(qtext), fm.ascent() + fm.descent());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const
{
    if (!tm)
        return FALSE;
    const QFontMetrics fm(m_qfont, m_painter->device());
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    // The part of the cell beyond the font's pixel size: ascent 15 and descent 4 at size 16 give
    // 3.
    tm->tmInternalLeading = std::max(0, int(tm->tmHeight) - std::max(0, m_qfont.pixelSize()));
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = m_font ? m_font->LogFont().lfWeight : FW_NORMAL;
    return TRUE;
}

void CDC::DrawImage(const QImage& image, int x, int y) { m_painter->drawImage(QPoint(x, y), image); }

void CDC::DrawImage(const QImage& image, const CRect& target)
{
    m_painter->save();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(target.ToQRect(), image);
    m_painter->restore();
}

int CDC::SaveDC()
{
    // Both stacks grow by one entry, and the returned level counts from 1. Code that draws through
    // GetPainter must balance its own saves, or a later restore takes the wrong one.
    m_saved.push_back(Saved{m_state, m_pen, m_brush, m_font, m_qfont});
    m_painter->save();
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    // With 3 levels saved, -1 gives 3 and -3 gives 1. Restoring level 1 drops the later ones too;
    // 0 and levels not saved fail and change nothing.
    const int level = savedDC < 0 ? int(m_saved.size()) + savedDC + 1 : savedDC;
    if (level < 1 || level > int(m_saved.size()))
        return FALSE;
    while (int(m_saved.size()) >= level) {
        // A reference into the vector, so its values must be copied before pop_back.
        const Saved& s = m_saved.back();
        m_state = s.state;
        m_pen = s.pen;
        m_brush = s.brush;
        m_font = s.font;
        m_qfont = s.qfont;
        m_saved.pop_back();
        m_painter->restore();
    }
    return TRUE;
}
