#pragma once
// A pane's refresh that runs only while the pane is on screen: a pane hidden
// behind another tab, or closed, is marked stale instead and refreshed once
// when it is shown again (tab chosen, pane reopened, layout rebuilt), before
// it paints. The refresh reads what is current at that moment. UI thread only.
#include <functional>

#include <QObject>
#include <QWidget>

class PaneRefresh : public QObject {
public:
    PaneRefresh(QWidget& pane, std::function<void()> refresh);

    // Refreshes now when the pane is visible, else marks it for its next showing.
    void Request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_pane;
    std::function<void()> m_refresh;
    bool m_stale = false;
};
