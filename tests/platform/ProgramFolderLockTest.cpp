#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ProgramFolderLock.h"
#include "ScratchFileTest.h"

namespace {

class ProgramFolderLockTest : public ScratchFileTest {
protected:
    ProgramFolderLockTest() : ScratchFileTest("kolm.lock") {}
    CString Folder() const { return CString::FromUtf8(m_dir.string() + "/"); }
};

TEST_F(ProgramFolderLockTest, OneHolderPerFolderUntilReleased)
{
    ProgramFolderLock first;
    ASSERT_TRUE(first.Acquire(Folder(), 0));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "kolm.lock"));
    ProgramFolderLock second;
    EXPECT_FALSE(second.Acquire(Folder(), 0));
    first.Release();
    EXPECT_TRUE(second.Acquire(Folder(), 0));
}

// A copy that is ending (a restart) lets go within the wait.
TEST_F(ProgramFolderLockTest, WaitsForACopyThatIsEnding)
{
    ProgramFolderLock ending;
    ASSERT_TRUE(ending.Acquire(Folder(), 0));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ending.Release();
    });
    ProgramFolderLock next;
    EXPECT_TRUE(next.Acquire(Folder(), 10000));
    releaser.join();
}

// The system releases the lock of a process that dies without cleaning up.
TEST_F(ProgramFolderLockTest, ADeadHolderLeavesNoLock)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ProgramFolderLock held;
        const char ok = held.Acquire(Folder(), 0) ? 1 : 0;
        if (write(ready[1], &ok, 1) != 1)
            _exit(2);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    ProgramFolderLock mine;
    EXPECT_FALSE(mine.Acquire(Folder(), 0));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(mine.Acquire(Folder(), 5000));
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
