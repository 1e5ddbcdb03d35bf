#pragma once
// A bordered white surface that a dialog draws on through a device context of
// its own, the way a static control is painted by its owner.
#include <functional>

#include <QFrame>

#include "platform/gui/CDC.h"

class PreviewSurface : public QFrame {
public:
    using PaintFunction = std::function<void(CDC* dc, const CRect& client)>;

    explicit PreviewSurface(QWidget* parent = nullptr);

    void SetPaint(PaintFunction paint) { m_paint = std::move(paint); }
    CRect GetClientRect() const { return CRect(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintFunction m_paint;
};
