#pragma once
// A dialog that uses the instrument link runs inside one of these: the
// listener is stopped and m_testing is set, which also pauses the link-status
// timer; when the dialog is done, m_testing is cleared and the listener
// started again, whatever way the dialog ended.

#include "control/TestControl.h"

class ListenerPause {
public:
    explicit ListenerPause(TestControl& control) : m_control(control)
    {
        m_control.m_testing = 0;
        m_control.PauseListener();
        m_control.m_testing = 1;
    }
    ~ListenerPause()
    {
        m_control.m_testing = 0;
        m_control.ResumeListener();
    }
    ListenerPause(const ListenerPause&) = delete;
    ListenerPause& operator=(const ListenerPause&) = delete;

private:
    TestControl& m_control;
};
