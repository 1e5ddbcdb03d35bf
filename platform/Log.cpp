/*
 * Turns a message into one line of bytes and appends it to the log, opening and closing the file
 * for each line. The time and thread id come from replaceable functions guarded by the same mutex
 * as the writing, so they cannot be swapped in the middle of a line.
 */
#include "Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "ModulePath.h"
#include "WriteAll.h"

namespace {

// One lock for every line: with it and O_APPEND no line is lost to a competing
// writer and none is interleaved with another.
std::mutex g_logMutex;
std::function<std::tm()> g_clock;
std::function<DWORD()> g_threadId;

std::tm LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

const char16_t* LevelText(int level)
{
    switch (level) {
    case 1:
        return u"INFO ";
    case 2:
        return u"WARN ";
    case 3:
        return u"ERROR ";
    default:
        return u"";
    }
}

}  // namespace

CString FormatLogLine(int level, const std::tm& t, DWORD threadId, const CString& message)
{
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are written as 2024-03.
    return FormatText(u"%04d-%02d-%02d %02d:%02d:%02d\t%s%ld  %s\r\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec, LevelText(level), threadId, message);
}

void WriteLogMessage(int level, const CString& message)
{
    if (level < 1)
        return;
    std::lock_guard lock(g_logMutex);
    // Both functions run with the lock held, so a replacement must not log or call SetLogClock:
    // the mutex is not recursive.
    const std::tm now = g_clock ? g_clock() : LocalNow();
    const DWORD thread = g_threadId ? g_threadId() : GetCurrentThreadId();
    const std::string bytes = FormatLogLine(level, now, thread, message).ToAnsi();
    const std::string path = (GetProgramFolder() + u"log.log").ToUtf8();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // A log that cannot be opened loses this line without telling the caller.
    if (fd < 0)
        return;
    WriteAll(fd, bytes.data(), bytes.size());
    ::close(fd);
}

void SetLogClock(std::function<std::tm()> localTime, std::function<DWORD()> threadId)
{
    std::lock_guard lock(g_logMutex);
    g_clock = std::move(localTime);
    g_threadId = std::move(threadId);
}
