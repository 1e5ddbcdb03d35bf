/*
 * Joins neighbouring points of a closed outline by separate chords, turning each offset from the
 * centre into pixels with y pointing up.
 */
#include "panes/DrawEllipseOutline.h"

#include "panes/ChartPixel.h"
#include "records/SdcmEllipseOutline.h"

void DrawEllipseOutline(CDC* dc, const SdcmEllipse& ellipse, int steps, bool dashed, double cx, double cy, double sx,
                        double sy)
{
    const auto outline = SdcmEllipseOutline(ellipse, steps);
    const auto pixel = [&](const EllipseOutlinePoint& p) {
        return CPoint(TruncPixel(cx + p.dx * sx), TruncPixel(cy - p.dy * sy));
    };
    // At the last j the modulo wraps to index 0, which closes the loop.
    for (int j = 1; j <= kOutlineDegrees; j += dashed ? 2 : 1) {
        const EllipseOutlinePoint& from = outline[j - 1];
        const EllipseOutlinePoint& to = outline[j % kOutlineDegrees];
        if (!from.valid || !to.valid)
            continue;
        dc->MoveTo(pixel(from));
        dc->LineTo(pixel(to));
    }
}
