#pragma once
// The instrument link lent to a command or dialog for its whole run: the
// listener is stopped, a running test is waited for (the UI's events keep
// running, Stop Test stays available), and the link is given back whatever
// way the scope ends; the listener then starts again when an instrument is
// connected. Meanwhile the test control is busy, so the commands that could
// re-enter are off.
//
//     const LinkLease lease(control);
//     if (!lease.Held())
//         return;  // another command is still waiting for the link
//     ... run the dialog ...

#include "control/TestControl.h"

class LinkLease {
public:
    explicit LinkLease(TestControl& control) : m_control(control), m_held(control.AcquireLink()) {}
    ~LinkLease()
    {
        if (m_held)
            m_control.ReleaseLink();
    }
    LinkLease(const LinkLease&) = delete;
    LinkLease& operator=(const LinkLease&) = delete;

    bool Held() const { return m_held; }

private:
    TestControl& m_control;
    bool m_held;
};
