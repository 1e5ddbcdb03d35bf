#include "CDibImage.h"

#include <QPainter>

#include "resources/images/ResourceBitmaps.h"

BOOL CDibImage::LoadBitmapResource(UINT id)
{
    // Our bitmaps carry no text, so both interface languages share one set.
    QImage image = LoadResBitmap(id);
    if (image.isNull())
        return 0;
    m_image = std::move(image);
    return 1;
}

void CDibImage::Draw(CDC* dc, int x, int y, int width, int height) const
{
    if (m_image.isNull() || dc == nullptr)
        return;
    if (width == 0 || height == 0) {
        width = m_image.width();
        height = m_image.height();
    }
    DrawDibToDc(dc, CRect(x, y, x + width, y + height), m_image, CRect(0, 0, m_image.width(), m_image.height()));
}

void CDibImage::Free() { m_image = QImage(); }

BOOL CDibImage::DrawDibToDc(CDC* dc, const CRect& destination, const QImage& image, const CRect& source)
{
    if (image.isNull() || dc == nullptr)
        return 0;
    QPainter* painter = dc->GetPainter();
    painter->save();
    const bool sameSize = destination.Width() == source.Width() && destination.Height() == source.Height();
    // Stretched backgrounds are smoothed: a diagram enlarged onto a 600 dpi page
    // would show blocks of pixels otherwise.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !sameSize);
    painter->drawImage(destination.ToQRect(), image, source.ToQRect());
    painter->restore();
    return 1;
}
