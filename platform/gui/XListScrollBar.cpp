/*
 * Compares the slider's place and the bar's size with those last painted, and passes a change on
 * only when they differ.
 */
#include "XListScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

XListScrollBar::XListScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setAutoFillBackground(true);
}

void XListScrollBar::sliderChange(SliderChange change)
{
    // Dropped, not queued: the end of the hold makes one call that covers all of them.
    if (m_holding)
        return;
    // A transient bar is also shown by the change, so it always goes on.
    if (change != SliderOrientationChange && CurrentLook() == m_drawn &&
        !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        return;
    QScrollBar::sliderChange(change);
}

void XListScrollBar::paintEvent(QPaintEvent* event)
{
    // Taken when painting, so later changes are compared with what is on the screen.
    m_drawn = CurrentLook();
    QScrollBar::paintEvent(event);
}

XListScrollBar::Look XListScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.size = size();
    return look;
}
