/*
 * Opens a pseudo-terminal pair in raw mode with both ends held for the object's life. The master
 * is non-blocking, so a read with nothing waiting returns at once.
 */
#include "tests/support/PtyPair.h"

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    try {
        Open();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so whatever Open had
        // already opened is closed here before the exception goes on.
        CloseAll();
        throw;
    }
}

void PtyPair::Open()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal available");
    char name[128];
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("pseudo-terminal has no name");
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        throw std::runtime_error("cannot open the pseudo-terminal's slave side");
    // Raw from the start: no echo of requests, no line editing.
    termios tio{};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() { CloseAll(); }

int PtyPair::Unread() const
{
    int waiting = 0;
    return ::ioctl(m_master, FIONREAD, &waiting) == 0 ? waiting : 0;
}

void PtyPair::CloseAll()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    // With both at -1 a second call closes nothing, not even a descriptor number since reused.
    m_slave = m_master = -1;
}
