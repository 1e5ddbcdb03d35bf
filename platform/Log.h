#pragma once
// The program's log: one line per call appended to "log.log" in the program
// folder. A line is the local time "%Y-%m-%d %H:%M:%S", a tab, the level text
// ("INFO ", "WARN ", "ERROR "; none above 3), the thread id in decimal, two
// spaces, the message and CR LF, in the ANSI code page. Level below 1 writes
// nothing. Safe from any thread: lines are neither lost nor interleaved.
#include <ctime>
#include <functional>

#include "CString.h"
#include "Format.h"
#include "WinTypes.h"

// The line as written, CR LF included, before conversion to the ANSI code page.
CString FormatLogLine(int level, const std::tm& localTime, DWORD threadId, const CString& message);

void WriteLogMessage(int level, const CString& message);

template <class... A>
void WriteLog(int level, const CString& fmt, const A&... a)
{
    if (level < 1)
        return;
    WriteLogMessage(level, FormatText(fmt, a...));
}

// For tests: replaces the clock and the thread id (empty functions restore the real ones).
void SetLogClock(std::function<std::tm()> localTime, std::function<DWORD()> threadId);
