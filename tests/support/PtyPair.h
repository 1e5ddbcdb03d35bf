#pragma once
// A pseudo-terminal pair: the test peer keeps the master side, the code under
// test opens the slave by its device path as if it were a serial port.

#include <string>

class PtyPair {
public:
    PtyPair();  // throws std::runtime_error when no pseudo-terminal can be had
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int MasterFd() const { return m_master; }
    // Bytes the code under test wrote that the master side has not read yet.
    int Unread() const;
    const std::string& SlavePath() const { return m_slavePath; }

private:
    void Open();
    void CloseAll();

    int m_master = -1;
    // Held open so the master never sees a hang-up between the link's
    // open/close cycles, and so bytes sent while the port is closed wait as
    // stale input would on a real line.
    int m_slave = -1;
    std::string m_slavePath;
};
