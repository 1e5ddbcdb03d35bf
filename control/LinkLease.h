#pragma once
// The instrument link lent for a scope, and given back whatever way the scope
// ends; the listener then starts again when an instrument is connected.
//
// A command or dialog (UI thread) waits for whoever holds the link: the
// listener is stopped, a running test, the connection thread's identification
// and the link-status poll are waited for (the UI's events keep running, Stop
// Test stays available). Meanwhile the test control is busy, so the commands
// that could re-enter are off.
//
//     const LinkLease lease(control);
//     if (!lease.Held())
//         return;  // another command is still waiting for the link
//     ... run the dialog ...
//
// The link-status poll (any thread) takes the link only when nothing but the
// listener holds it: LinkLease lease(control, LinkLease::kIfIdle).

#include "control/TestControl.h"

class LinkLease {
public:
    struct IfIdle {};
    static constexpr IfIdle kIfIdle{};

    explicit LinkLease(TestControl& control)
        : m_control(control), m_hold(control.m_leases), m_held(control.AcquireLink())
    {
    }
    LinkLease(TestControl& control, IfIdle)
        : m_control(control), m_hold(control.m_pollOnLink), m_held(control.AcquireIdleLink())
    {
    }
    ~LinkLease()
    {
        if (m_held)
            m_control.ReleaseLink(m_hold);
    }
    LinkLease(const LinkLease&) = delete;
    LinkLease& operator=(const LinkLease&) = delete;

    bool Held() const { return m_held; }

private:
    TestControl& m_control;
    std::atomic<int>& m_hold;
    bool m_held;
};
