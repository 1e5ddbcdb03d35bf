#pragma once
// The static control a chart pane draws on: it paints its background (the
// chart colour, or a picture stretched over it) and then lets its pane draw
// through a device context of its own.
#include <functional>

#include <QImage>
#include <QWidget>

#include "ChartColors.h"
#include "platform/gui/CDC.h"

class CChartStatic : public QWidget {
public:
    using PaintFunction = std::function<void(CDC* dc, const CRect& client)>;

    CChartStatic(QWidget* parent, UINT id);

    void SetBackground(COLORREF color);
    void SetPicture(const QImage& picture);
    void SetPaint(PaintFunction paint) { m_paint = std::move(paint); }
    CRect GetClientRect() const { return CRect(0, 0, width(), height()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_background = ChartColors().bkColor;
    QImage m_picture;
    PaintFunction m_paint;
};
