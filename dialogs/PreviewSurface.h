#pragma once
// A bordered white surface that a dialog draws on through a device context of
// its own, the way a static control is painted by its owner. The standards
// preview is laid out on the surface's width, so the surface keeps the
// proportions it is drawn for: four fifths as high as it is wide.
#include <functional>

#include <QFrame>

#include "platform/gui/CDC.h"

class PreviewSurface : public QFrame {
public:
    using PaintFunction = std::function<void(CDC* dc, const CRect& client)>;

    explicit PreviewSurface(QWidget* parent = nullptr);

    void SetPaint(PaintFunction paint) { m_paint = std::move(paint); }
    CRect GetClientRect() const { return CRect(0, 0, width(), height()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 4 / 5; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintFunction m_paint;
};
