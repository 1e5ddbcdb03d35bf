#pragma once
// The program, main and all, started as a process of its own on the program
// folder that KOLM_HOME names, in the locale given, its boxes left up (or
// answered by their first button): each box's text comes on its output.
// Further variables of its environment (`extra`) tell it what else to do
// (see program/ProgramAnsweringBoxes.cpp).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class ProgramProcess {
public:
    explicit ProgramProcess(const char* locale, bool leaveBoxes = true, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        for (const char* always : {"QT_QPA_PLATFORM=offscreen", "KOLM_SERIAL_SCAN=0"})
            env.emplace_back(always);
        if (leaveBoxes)
            env.emplace_back("KOLM_LEAVE_BOXES=1");
        env.push_back(std::string("LC_ALL=") + locale);
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        char program[] = KOLM_PROGRAM_DIR "/kolm_program_answering_boxes";
        char* argv[] = {program, nullptr};
        if (::posix_spawn(&m_pid, program, &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~ProgramProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Reads the program's output until it holds `text`; false when the
    // program ended or 60 s passed first.
    bool WaitForOutput(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_output.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{m_out, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_output.append(buffer, std::size_t(n));
        }
        return true;
    }
    // Sends the signal, the program left running.
    void Signal(int signal) const
    {
        if (m_pid > 0)
            ::kill(m_pid, signal);
    }
    // Sends the signal and waits for the program's end: its exit code, -1
    // when it did not exit within 60 s (it is killed then) or not normally.
    // The output then holds all the program wrote.
    int EndWith(int signal)
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, signal);
        int status = 0;
        bool ended = true;
        for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; ++waited) {
            if (waited == 1200) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                ended = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_pid = -1;
        char buffer[4096];
        for (ssize_t n = 0; (n = ::read(m_out, buffer, sizeof buffer)) > 0;)
            m_output.append(buffer, std::size_t(n));
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
};
