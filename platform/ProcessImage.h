#pragma once
// The program's command line, environment and blocked signals as the process
// started with them, kept so that the program can start itself again in
// place: the same process (its id, its parent, its terminal) runs the
// program anew, so whoever started it still sees one running program.

#include <signal.h>

#include <string>
#include <vector>

class ProcessImage {
public:
    // Copies argv and envp (envp ends with a null pointer) before anything,
    // such as a GUI toolkit, changes them.
    ProcessImage(int argc, char** argv, char** envp);
    ProcessImage(const ProcessImage&) = delete;
    ProcessImage& operator=(const ProcessImage&) = delete;

    const std::vector<std::string>& Arguments() const { return m_args; }
    const std::vector<std::string>& Environment() const { return m_env; }

    // Runs the program again in this process with the kept arguments,
    // environment and signal mask: the running executable ("/proc/self/exe"),
    // else the first argument. Descriptors the process opened are closed on
    // the way. Returns only when neither could be started (errno says why).
    // Allocates nothing, so a freshly forked child may call it.
    void ExecInPlace() const;

private:
    std::vector<std::string> m_args;
    std::vector<std::string> m_env;
    // Null-terminated pointer arrays into the strings above, made once.
    std::vector<char*> m_argv;
    std::vector<char*> m_envp;
    sigset_t m_startMask{};
};
