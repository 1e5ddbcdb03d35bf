// Restarting in place: a forked child of this test program runs the program
// again through ProcessImage; the new image is this test program too, running
// only the probe below, which writes down what it was started with.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProcessImage.h"
#include "ScratchFileTest.h"

extern char** environ;

namespace {

constexpr const char* kProbeReport = "KOLM_RESTART_PROBE";
constexpr const char* kProbeFd = "KOLM_RESTART_PROBE_FD";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// NUL-separated strings (/proc/<pid>/cmdline and environ) as a list.
std::vector<std::string> Split(const std::string& bytes)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(bytes.substr(start, end - start));
    return parts;
}

// Runs only as the image a restart started: records its process id, its
// command line, its environment, whether the descriptor the old image left
// open is still open, and whether SIGUSR2 is blocked.
TEST(ProcessImageProbe, RecordsWhatTheRestartedImageGot)
{
    const char* report = std::getenv(kProbeReport);
    if (report == nullptr)
        GTEST_SKIP() << "runs inside ProcessImageTest only";
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    const bool fdOpen = fcntl(std::atoi(std::getenv(kProbeFd)), F_GETFD) != -1;
    std::ofstream out(report, std::ios::binary);
    out << getpid() << '\n'
        << (fdOpen ? "open" : "closed") << '\n'
        << (sigismember(&blocked, SIGUSR2) ? "blocked" : "free") << '\n';
    std::ofstream(std::string(report) + ".cmdline", std::ios::binary) << ReadFile("/proc/self/cmdline");
    std::ofstream(std::string(report) + ".environ", std::ios::binary) << ReadFile("/proc/self/environ");
}

class ProcessImageTest : public ScratchFileTest {
protected:
    ProcessImageTest() : ScratchFileTest("report") {}
};

TEST_F(ProcessImageTest, ExecInPlaceRunsTheProgramAgainInTheSameProcessAsItStarted)
{
    // A descriptor without close-on-exec, as a library may leave one; a high
    // number, which the new image does not get again by opening files.
    const int opened = open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 3);
    const int leaked = fcntl(opened, F_DUPFD, 200);
    close(opened);
    ASSERT_GE(leaked, 200);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--gtest_filter=ProcessImageProbe.*", "/E", "a document.venk"};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    env.push_back(std::string(kProbeReport) + "=" + m_filePath.string());
    env.push_back(std::string(kProbeFd) + "=" + std::to_string(leaked));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const ProcessImage image(int(args.size()), argv.data(), envp.data());
    EXPECT_EQ(image.Arguments(), args);
    EXPECT_EQ(image.Environment(), env);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The run blocks a signal the start did not: the restart undoes it.
        sigset_t usr2;
        sigemptyset(&usr2);
        sigaddset(&usr2, SIGUSR2);
        sigprocmask(SIG_BLOCK, &usr2, nullptr);
        image.ExecInPlace();
        _exit(99);
    }
    close(leaked);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the program did not start again";

    const std::string report = ReadFile(m_filePath.string());
    EXPECT_EQ(report, std::to_string(child) + "\nclosed\nfree\n");
    EXPECT_EQ(Split(ReadFile(m_filePath.string() + ".cmdline")), args);
    EXPECT_EQ(Split(ReadFile(m_filePath.string() + ".environ")), env);
}

}  // namespace
