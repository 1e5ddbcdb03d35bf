#pragma once
// What the dialog tests do with a dialog: click a button, look whether one
// can be clicked, and wait for a state its worker reaches.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>

#include "platform/gui/CDialog.h"

// Processes the events until done; false at the ceiling (30 s unless given).
inline bool WaitUntil(const std::function<bool()>& done, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline void Click(CDialog& dialog, UINT id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }
inline bool Enabled(CDialog& dialog, UINT id) { return dialog.GetDlgItem(id)->isEnabled(); }
