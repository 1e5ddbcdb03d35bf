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

    // While held, changes of range and value draw nothing; as the hold ends
    // the bar is drawn when its look changed. So a value that follows its
    // range is not drawn first at the place the range alone would put it.
    class Hold {
    public:
        explicit Hold(XListScrollBar& bar) : m_bar(bar) { m_bar.m_holding = true; }
        ~Hold()
        {
            m_bar.m_holding = false;
            m_bar.sliderChange(SliderValueChange);
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        XListScrollBar& m_bar;
    };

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
