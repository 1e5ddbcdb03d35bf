#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through its own paths rather
// than abruptly: the handler only writes the signal to a pipe, and the UI
// thread, woken by the pipe (in any event loop, a modal box's included), runs
// the exit action: the Exit command once the window shows, so the workers
// stop, the settings are written and the working database archived (at a
// box or dialog over the window, once it has closed unanswered and its
// command has ended); at a box of the start, the end of the start with the
// files left as they are; at a box of the exit, the end of the exit's boxes.
#include <functional>
#include <memory>

class QSocketNotifier;

class ExitSignals {
public:
    // Installs the handlers; one object at a time.
    explicit ExitSignals(std::function<void()> exitAction);
    // Puts the default handlers back.
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

private:
    std::function<void()> m_exitAction;
    std::unique_ptr<QSocketNotifier> m_notifier;
    int m_pipe[2] = {-1, -1};
};
