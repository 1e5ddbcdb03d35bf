/*
 * Keeps the position of a scroll bar inside its range: SetInfo, SetPage and SetPosition store
 * their input and then run Clamp. NewPosition only computes a target, so its result has to go
 * through SetPosition to take effect.
 */
#include "ScrollBarState.h"

#include <algorithm>

// Range 0 to 99 with page 10 ends at 90; page 0 counts as 1 and ends at 99.
int ScrollBarState::Last() const { return std::max(m_min, m_max - std::max(m_page, 1) + 1); }

bool ScrollBarState::Visible() const { return m_page < m_max - m_min + 1; }

void ScrollBarState::SetInfo(int minimum, int maximum, int page, int position)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    m_page = std::max(page, 0);
    m_pos = position;
    Clamp();
}

void ScrollBarState::SetPage(int page)
{
    m_page = std::max(page, 0);
    Clamp();
}

void ScrollBarState::SetPosition(int position)
{
    m_pos = position;
    Clamp();
}

void ScrollBarState::Clamp() { m_pos = std::clamp(m_pos, m_min, Last()); }

int ScrollBarState::NewPosition(UINT code) const
{
    switch (code) {
    case SB_LINEUP:
        return std::max(m_pos - 1, m_min);
    case SB_LINEDOWN:
        return std::min(m_pos + 1, Last());
    case SB_PAGEUP:
        return std::max(m_pos - m_page, m_min);
    case SB_PAGEDOWN:
        return std::min(m_pos + m_page, Last());
    case SB_THUMBTRACK:
        return m_trackPos;
    case SB_TOP:
        return m_min;
    case SB_BOTTOM:
        return Last();
    default:
        return -1;
    }
}
