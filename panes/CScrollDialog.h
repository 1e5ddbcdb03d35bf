#pragma once
// Base of the result panes whose controls are laid out for the pane's initial
// size: when the pane is made smaller, its own horizontal and vertical bars
// scroll the whole content (child windows and painted area). The content
// extent is the client size at initialisation; one line is one pixel, one page
// the current client extent.
#include <QRect>
#include <QScrollBar>
#include <QSize>

#include "ScrollBarState.h"
#include "platform/gui/CDialog.h"

inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

class CScrollDialog : public CDialog {
    Q_OBJECT
public:
    CScrollDialog(UINT templateId, QWidget* parent = nullptr);
    ~CScrollDialog() override;

    // The pixel size of a dialog template given in dialog units (8-point dialog font).
    static QSize DialogUnitsToPixels(int dluX, int dluY);

    const ScrollBarState& BarState(int bar) const { return bar == SB_HORZ ? m_hBar : m_vBar; }

    // Scroll requests as the bars send them.
    void OnHScroll(UINT code, UINT pos);
    void OnVScroll(UINT code, UINT pos);
    virtual void OnSize(UINT type, int cx, int cy);

    // Positions by which the content has actually been moved (offset = position − 1).
    int m_hScrollPos = 1;
    int m_vScrollPos = 1;

protected:
    BOOL OnInitDialog() override;
    int GetNewScrollPos(int bar, UINT code) const;
    // The pane's rectangle less the room its visible bars take.
    QRect ClientRect() const;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Scroll(int bar, UINT code);
    // Moves the content to the bar's position and remembers it.
    void FollowBar(int bar);
    void ShowBars();
    bool BarShown(int bar) const;
    int BarThickness() const;

    ScrollBarState m_hBar;
    ScrollBarState m_vBar;
    QScrollBar* m_hWidget = nullptr;
    QScrollBar* m_vWidget = nullptr;
    bool m_showingBars = false;
};
