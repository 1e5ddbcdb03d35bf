#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "ProgramFolderLock.h"
#include "ScratchFileTest.h"

namespace {

using Step = ProgramFolderLock::Refusal::Step;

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
    EXPECT_EQ(readOnly.Unlockable().step, Step::Open);
    EXPECT_EQ(readOnly.Unlockable().error, EACCES);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "kolm.lock"));

    ProgramFolderLock writable;
    ASSERT_TRUE(writable.Acquire(Folder(), 0));
    EXPECT_FALSE(readOnly.Acquire(Folder(), 0));
    EXPECT_EQ(readOnly.Unlockable().step, Step::None) << "taken, not unlockable";
    writable.Release();
    ASSERT_TRUE(readOnly.Acquire(Folder(), 0));
    EXPECT_FALSE(writable.Acquire(Folder(), 0));
    EXPECT_EQ(writable.Unlockable().step, Step::None);
    readOnly.Release();

    for (const int error : {EACCES, EROFS}) {
        ProgramFolderLock unopened;
        unopened.SetOpenFile(Refusing(false, error));
        EXPECT_FALSE(unopened.Acquire(Folder(), 0));
        EXPECT_EQ(unopened.Unlockable().step, Step::Open);
        EXPECT_EQ(unopened.Unlockable().error, error);
        EXPECT_FALSE(unopened.Held());
    }
}

// Acquire on a thread, with a ceiling only a hang reaches: an open that
// waits for a writer of the named pipe at `pipe` is freed once the ceiling
// is passed (the pipe opened to write), and the test fails.
bool AcquireWithCeiling(ProgramFolderLock& lock, const CString& folder, const std::filesystem::path& pipe)
{
    std::future<bool> acquired = std::async(std::launch::async, [&] { return lock.Acquire(folder, 0); });
    if (acquired.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the open waits for a writer of the named pipe";
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        const bool got = acquired.get();
        ::close(writer);
        return got;
    }
    return acquired.get();
}

// Whatever lies under the name, the lock neither waits nor makes a file
// anywhere but in the folder: a named pipe (also one the program may only
// read, whose open would wait for a writer for ever), a device or a folder is
// no file to lock; a link that leads round in a loop cannot be opened; a link
// to no file is not followed to make one where it points, in the folder or
// in one that does not exist. A link to a plain file locks that file.
TEST_F(ProgramFolderLockTest, WhatCannotBeLockedIsRefusedWithItsCauseAtOnce)
{
    const std::filesystem::path lockFile = m_dir / "kolm.lock";
    const struct {
        const char* name;
        std::function<void()> lay;
        bool mayOnlyRead;
        Step step;
        int error;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(0, ::mkfifo(lockFile.c_str(), 0644)); }, false, Step::NotAFile, 0},
        {"a named pipe the program may only read", [&] { ASSERT_EQ(0, ::mkfifo(lockFile.c_str(), 0644)); }, true,
         Step::NotAFile, 0},
        {"a device", [&] { std::filesystem::create_symlink("/dev/null", lockFile); }, false, Step::NotAFile, 0},
        {"a folder", [&] { std::filesystem::create_directory(lockFile); }, true, Step::NotAFile, 0},
        {"a link that leads round in a loop", [&] { std::filesystem::create_symlink("kolm.lock", lockFile); }, false,
         Step::Open, ELOOP},
        {"a link to no file in the folder", [&] { std::filesystem::create_symlink("elsewhere.lock", lockFile); }, false,
         Step::LinkToNothing, ENOENT},
        {"a link to no file in no folder", [&] { std::filesystem::create_symlink("gone/elsewhere.lock", lockFile); },
         false, Step::LinkToNothing, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(lockFile);
        c.lay();
        ProgramFolderLock lock;
        if (c.mayOnlyRead)
            lock.SetOpenFile(Refusing(true));
        EXPECT_FALSE(AcquireWithCeiling(lock, Folder(), lockFile));
        EXPECT_FALSE(lock.Held());
        EXPECT_EQ(c.step, lock.Unlockable().step);
        EXPECT_EQ(c.error, lock.Unlockable().error);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "elsewhere.lock")) << "made through the link";
        EXPECT_FALSE(std::filesystem::exists(m_dir / "gone"));
    }
    std::filesystem::remove_all(lockFile);
    std::ofstream{m_dir / "shared.lock"};
    std::filesystem::create_symlink("shared.lock", lockFile);
    ProgramFolderLock linked;
    ASSERT_TRUE(linked.Acquire(Folder(), 0));
    ProgramFolderLock second;
    EXPECT_FALSE(second.Acquire(Folder(), 0));
    EXPECT_EQ(Step::None, second.Unlockable().step);
}

// A lock the system refuses (a file system that gives none) is refused at
// once with the system's error: no wait makes one, and it is never taken
// for another copy that keeps the folder.
TEST_F(ProgramFolderLockTest, ALockTheSystemRefusesIsNoCopyThatKeepsTheFolder)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(error);
        std::atomic<int> tries{0};
        ProgramFolderLock lock;
        lock.SetLockFile([&tries, error](int, int) {
            ++tries;
            errno = error;
            return -1;
        });
        EXPECT_FALSE(lock.Acquire(Folder(), 10000));
        EXPECT_EQ(1, tries.load()) << "tried again as if another copy held it";
        EXPECT_EQ(Step::Lock, lock.Unlockable().step);
        EXPECT_EQ(error, lock.Unlockable().error);
        EXPECT_FALSE(lock.Held());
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
