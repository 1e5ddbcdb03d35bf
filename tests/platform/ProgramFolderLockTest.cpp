#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// An open that refuses what a file's mode or owner refuses another user
// (tests run as root): writing, or reading too.
ProgramFolderLock::OpenFile Refusing(bool readable, int error = EACCES)
{
    return [readable, error](const char* path, int flags, mode_t mode) {
        if ((flags & O_ACCMODE) != O_RDONLY || !readable) {
            errno = error;
            return -1;
        }
        return ::open(path, flags, mode);
    };
}

// A lock needs no leave to write: a lock file the copy may only read keeps
// the folder as well, both ways. One it may not open at all, or none where
// none may be made, leaves no lock: Acquire fails and says why, unlike a
// folder another copy keeps.
TEST_F(ProgramFolderLockTest, ALockFileOpenedOnlyToReadLocksAndOneNotOpenedSaysWhy)
{
    ProgramFolderLock readOnly;
    readOnly.SetOpenFile(Refusing(true));
    EXPECT_FALSE(readOnly.Acquire(Folder(), 0)) << "there is no lock file yet, and none may be made";
    EXPECT_EQ(readOnly.Unlockable(), EACCES);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "kolm.lock"));

    ProgramFolderLock writable;
    ASSERT_TRUE(writable.Acquire(Folder(), 0));
    EXPECT_FALSE(readOnly.Acquire(Folder(), 0));
    EXPECT_EQ(readOnly.Unlockable(), 0) << "taken, not unlockable";
    writable.Release();
    ASSERT_TRUE(readOnly.Acquire(Folder(), 0));
    EXPECT_FALSE(writable.Acquire(Folder(), 0));
    EXPECT_EQ(writable.Unlockable(), 0);
    readOnly.Release();

    for (const int error : {EACCES, EROFS}) {
        ProgramFolderLock unopened;
        unopened.SetOpenFile(Refusing(false, error));
        EXPECT_FALSE(unopened.Acquire(Folder(), 0));
        EXPECT_EQ(unopened.Unlockable(), error);
        EXPECT_FALSE(unopened.Held());
    }
}

// A program folder named for the first time is made, then locked.
TEST_F(ProgramFolderLockTest, AFolderNotMadeYetIsMadeAndLocked)
{
    const std::filesystem::path folder = m_dir / "new" / "home";
    ProgramFolderLock lock;
    ASSERT_TRUE(lock.Acquire(CString::FromUtf8(folder.string() + "/"), 0));
    EXPECT_TRUE(std::filesystem::exists(folder / "kolm.lock"));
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
