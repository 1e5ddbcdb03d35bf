#pragma once
// Holder of one of our bitmap resources, drawn into any device context (screen,
// image or printer page) stretched or at its natural size. The view keeps the CIE
// diagram backgrounds in such holders so that the printed report can draw them.
#include <QImage>

#include "platform/WinTypes.h"
#include "platform/gui/CDC.h"
#include "platform/gui/CRect.h"

class CDibImage {
public:
    // 1 when the bitmap of the id was loaded; 0 when there is none, and the
    // image held before stays.
    BOOL LoadBitmapResource(UINT id);
    // Top-left corner at (x, y); a width or height of 0 draws at the bitmap's own size.
    void Draw(CDC* dc, int x, int y, int width, int height) const;
    // Releases the image; the holder is empty afterwards (safe to call again).
    void Free();

    bool IsEmpty() const { return m_image.isNull(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    const QImage& GetImage() const { return m_image; }

    // Draws the source part of the image into the destination rectangle, pixel for
    // pixel when both have the same size, stretched otherwise; 0 for a null image.
    static BOOL DrawDibToDc(CDC* dc, const CRect& destination, const QImage& image, const CRect& source);

private:
    QImage m_image;
};
