#pragma once
// The drawing surface of a chart pane: a plain child window whose paint event
// hands a device context to its pane. Mouse input passes through to the pane.
#include <functional>

#include <QWidget>

#include "platform/gui/CDC.h"

class ChartSurface : public QWidget {
public:
    using PaintFunction = std::function<void(CDC& dc, const CRect& client)>;

    ChartSurface(QWidget* parent, UINT id, PaintFunction paint);

    CRect ClientRect() const { return CRect(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PaintFunction m_paint;
};
