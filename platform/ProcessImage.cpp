#include "ProcessImage.h"

#include <unistd.h>

#include <cerrno>

namespace {

std::vector<char*> PointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessImage::ProcessImage(int argc, char** argv, char** envp)
{
    for (int i = 0; i < argc && argv[i] != nullptr; ++i)
        m_args.emplace_back(argv[i]);
    for (char** e = envp; e != nullptr && *e != nullptr; ++e)
        m_env.emplace_back(*e);
    m_argv = PointersTo(m_args);
    m_envp = PointersTo(m_env);
    sigprocmask(SIG_SETMASK, nullptr, &m_startMask);
}

void ProcessImage::ExecInPlace() const
{
    // Descriptors of this run (a port, a log, a display connection) must not
    // stay open in the next one; standard input and outputs stay.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    sigprocmask(SIG_SETMASK, &m_startMask, nullptr);
    execve("/proc/self/exe", m_argv.data(), m_envp.data());
    if (!m_args.empty())
        execve(m_args.front().c_str(), m_argv.data(), m_envp.data());
    else
        errno = ENOENT;
}
