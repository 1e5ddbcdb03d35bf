/*
 * Turns a signal into one byte on a non-blocking pipe and runs the exit action from the event loop
 * once that pipe is readable. The constructor opens the pipe before it installs the handlers; the
 * destructor takes the handlers away first and closes the pipe last.
 */
#include "ExitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler only: a signal handler may do no more than write.
volatile sig_atomic_t g_writeEnd = -1;

void OnExitSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (g_writeEnd >= 0 && ::write(g_writeEnd, &byte, 1) < 0) {
        // A full pipe already holds a wake-up: nothing is lost.
    }
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> exitAction) : m_exitAction(std::move(exitAction))
{
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Empties the pipe, so signals that arrived together run the action once; being
        // non-blocking, the read fails when nothing is left and ends the loop.
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (m_exitAction)
            m_exitAction();
    });
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kExitSignals)
        ::sigaction(signal, &action, nullptr);
}

ExitSignals::~ExitSignals()
{
    for (int signal : kExitSignals)
        ::signal(signal, SIG_DFL);
    g_writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_pipe)
        if (fd >= 0)
            ::close(fd);
}
