#pragma once
// A list's scroll bar that is drawn again only when what it shows changes: a
// new range or value that leaves the slider on the same pixels (one more row
// among thousands) draws nothing. Its background is filled, so the widgets
// behind it are not drawn with it.
#include <QRect>
#include <QScrollBar>

class XListScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit XListScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Sets both at once, so a value that follows its range is not drawn
    // first at the place the range alone would put it.
    void SetRangeAndValue(int minimum, int maximum, int value);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a range or value changes in the drawing.
    struct Look {
        QRect slider;
        QSize size;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;

    Look m_drawn;
    bool m_holding = false;
};
