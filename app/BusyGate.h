#pragma once
// The one rule for commands while the UI thread waits for work on the
// document with its events running (a load or reload of the working
// database, an archive copy, an export, a wait for a worker): every command
// and message that changes the document, the lists or the instrument, and
// every command that would start another such wait, is off and refused.
// Commands that only read (the panes, printing, Save As, the layout) run.
// The command manager asks it after each update handler and before each
// handler; the view asks it for the data list's, the dialog bar's and the
// panes' messages and for documents opened from outside the menus.
// UI thread only.
#include <functional>

#include "platform/WinTypes.h"

class BusyGate {
public:
    // Open while the wait runs; scopes nest.
    class [[nodiscard]] Scope {
    public:
        explicit Scope(BusyGate& gate) : m_gate(gate)
        {
            if (m_gate.m_depth++ == 0)
                m_gate.Changed();
        }
        ~Scope()
        {
            if (--m_gate.m_depth == 0)
                m_gate.Changed();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyGate& m_gate;
    };

    Scope Enter() { return Scope(*this); }
    bool Busy() const { return m_depth > 0; }
    // Called when the gate closes or opens again (the outermost scope).
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // The command or message id is refused now.
    bool Refuses(UINT id) const { return Busy() && RefusedWhileBusy(id); }
    // The ids the rule applies to: command ids and the view's message ids.
    static bool RefusedWhileBusy(UINT id);

private:
    void Changed() const
    {
        if (m_changed)
            m_changed();
    }

    int m_depth = 0;
    std::function<void()> m_changed;
};
