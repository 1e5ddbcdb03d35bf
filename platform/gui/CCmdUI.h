#pragma once
// What an update handler may say about a command: enabled and checked.
#include "platform/WinTypes.h"

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(BOOL on = TRUE) { m_enabled = on != FALSE; }
    void SetCheck(int check = 1)
    {
        m_checkSet = true;
        m_checked = check != 0;
    }

    UINT m_nID;
    bool m_enabled = true;
    bool m_checkSet = false;
    bool m_checked = false;
};
