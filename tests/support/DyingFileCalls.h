#pragma once
// File calls of a program killed after its first `steps` calls: the next
// call ends the process at once (_exit, nothing unwound or flushed), so a
// test runs the program's step in a child process and looks at what it left.
// Counted without a kill, they tell how many kill points a run has. They
// forward to the system's calls, or to others given (refusing rename flags,
// say).

#include <unistd.h>

#include <string>

#include "platform/ReplaceFile.h"

class DyingFileCalls {
public:
    // `system` must outlive the calls.
    explicit DyingFileCalls(int steps, const ReplaceFileCalls& system = SystemReplaceFileCalls()) : m_left(steps)
    {
        calls.createFile = [this, &system](const std::string& path, mode_t mode) {
            Step();
            return system.createFile(path, mode);
        };
        calls.setMode = [this, &system](int fd, mode_t mode) { return Step() && system.setMode(fd, mode); };
        calls.syncFile = [this, &system](int fd) { return Step() && system.syncFile(fd); };
        // A descriptor is let go either way: no file changes by it.
        calls.closeFile = [&system](int fd) { return system.closeFile(fd); };
        calls.rename = [this, &system](const std::string& from, const std::string& to) {
            return Step() && system.rename(from, to);
        };
        calls.renameNoReplace = [this, &system](const std::string& from, const std::string& to) {
            return Step() && system.renameNoReplace(from, to);
        };
        calls.link = [this, &system](const std::string& from, const std::string& to) {
            return Step() && system.link(from, to);
        };
        calls.exchange = [this, &system](const std::string& one, const std::string& other) {
            return Step() && system.exchange(one, other);
        };
        calls.syncFolder = [this, &system](const std::string& folder) { return Step() && system.syncFolder(folder); };
        calls.remove = [this, &system](const std::string& path) {
            Step();
            system.remove(path);
        };
        calls.makeFolder = [this, &system](const std::string& folder) { return Step() && system.makeFolder(folder); };
    }
    DyingFileCalls(const DyingFileCalls&) = delete;
    DyingFileCalls& operator=(const DyingFileCalls&) = delete;

    // The calls made (all of them when the kill never came).
    int Made() const { return m_made; }
    // A kill point of the caller's own, counted as a call: right after a
    // call returned, before the program's next step.
    void KillPoint() { Step(); }

    ReplaceFileCalls calls;

private:
    bool Step()
    {
        if (m_left-- <= 0)
            _exit(0);
        ++m_made;
        return true;
    }

    int m_left;
    int m_made = 0;
};
