#pragma once
// The numbers of one window scroll bar: range, page, position and the position
// being dragged, with the window system's rule that the position stays within
// minimum … last, last = maximum − page + 1.
#include "platform/WinTypes.h"

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

class ScrollBarState {
public:
    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int Page() const { return m_page; }
    int Position() const { return m_pos; }
    int TrackPosition() const { return m_trackPos; }
    // Never below the minimum.
    int Last() const;
    // Shown only while the page is smaller than the range.
    bool Visible() const;

    void SetInfo(int minimum, int maximum, int page, int position);
    // The position is pulled back within minimum … last.
    void SetPage(int page);
    void SetPosition(int position);
    void SetTrackPosition(int position) { m_trackPos = position; }

    // The position a scroll request leads to, or -1 for no change.
    int NewPosition(UINT code) const;

private:
    void Clamp();

    // A window's bar before anyone sets it: empty range.
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
    int m_trackPos = 0;
};
