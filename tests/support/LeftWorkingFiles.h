#pragma once
// Working databases as a killed program leaves them, made by the program's
// own store in the folder (ending with '/') of a test, and another program's
// write within one tick of the clock.
// - Tests in the working file's log: the file's own, which a start applies
//   when it can judge it.
// - An archive by copying that a kill interrupted after the archive took its
//   name and before its tests left the working file: the file still holds
//   its tests and the note that names the archive. Made by the exit
//   (PutAside) in a child process while this process has the file open (so
//   the tests are archived by copying), killed at once when the archive has
//   its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "platform/TemporaryRecord.h"
#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "tests/support/CrashImages.h"
#include "tests/support/DyingFileCalls.h"
#include "tests/support/RawSqlite.h"
#include "tests/support/SerialReading.h"

// Stores the tests of serials `first` to `last`; false when one could not be.
inline bool StoreSerials(TestDatabase& db, int first, int last)
{
    for (int serial = first; serial <= last; ++serial) {
        CSpectDataInfo r = SerialReading(serial);
        if (db.InsertTestRecord(r) != TestDatabase::kInsertStored)
            return false;
    }
    return true;
}

// The working database of the folder (made when missing), started, with the
// tests of serials `first` to `last` stored in it; null when they could not
// be. Kept running, it holds them in its log.
inline std::unique_ptr<TestDatabase> WorkingFileWithSerials(const std::string& profiles, int first, int last)
{
    std::filesystem::create_directories(profiles);
    auto db = std::make_unique<TestDatabase>(CString::FromUtf8(profiles));
    if (!db->OpenTempDatabase() || !StoreSerials(*db, first, last))
        return nullptr;
    return db;
}

// The same with the tests of serials 1 to `tests`.
inline std::unique_ptr<TestDatabase> WorkingFileWithTests(const std::string& profiles, int tests)
{
    return WorkingFileWithSerials(profiles, 1, tests);
}

// Tests of serials 1 to `tests` in the log beside the working file of the
// folder, as a crash leaves them; false when they could not be stored.
inline bool LeaveTestsInTheLog(const std::string& profiles, int tests)
{
    std::map<std::string, std::string> files;
    {
        const std::unique_ptr<TestDatabase> writer = WorkingFileWithTests(profiles, tests);
        if (!writer)
            return false;
        // Its files as they are now; its end is never heard of.
        for (const char* name : {"KOLM_tmp.db", "KOLM_tmp.db-wal"})
            files[name] = ReadBytes(profiles + name);
    }
    for (const auto& [name, bytes] : files)
        WriteBytes(profiles + name, bytes);
    return files["KOLM_tmp.db-wal"].size() > 0;
}

// The files of a folder and their bytes; of the log's index (SQLite's own,
// rebuilt from the log) only that it is there.
inline std::map<std::string, std::string> FilesAsTheyAre(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        files[name] = name.ends_with("-shm") ? std::string("index") : ReadBytes(entry.path());
    }
    return files;
}

// A time of the start, for the names of what it keeps: 16 December 2026, 10:00 and `second` seconds.
inline std::tm StartTimeAt(int second)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 10;
    t.tm_sec = second;
    return t;
}

// A start of `profiles` killed in a child process after `steps` file calls
// (forwarded to `calls`), its temporaries recorded at `record`, its restore
// question answered `keep`; whether the kill came before the start's end.
inline bool StartKilledAfter(const CString& profiles, const CString& record, int steps,
                             const ReplaceFileCalls& calls = SystemReplaceFileCalls(), bool keep = true)
{
    const pid_t pid = fork();
    if (pid == 0) {
        KeepTemporaryRecord(record);
        DyingFileCalls dying(steps, calls);
        TestDatabase start(profiles);
        start.SetFileCalls(dying.calls);
        start.SetClock([] { return StartTimeAt(7); });
        start.OpenTempDatabase([keep](int, const WorkingFileAside*) { return keep; });
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the start ended by the kill, not by a crash";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes one byte of the file in place as another program would, within one
// tick of the clock: its size, inode and time of modification stay as they were.
inline bool WriteWithinOneTick(const std::string& path, off_t at, char byte)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::pwrite(fd, &byte, 1, at) == 1;
    if (fd >= 0)
        ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return written && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Stores the tests of serials 1 to `tests` in the working file of the
// folder (ending with '/'), then interrupts their archive; false when it did
// not come about so.
inline bool LeaveInterruptedArchive(const std::string& profiles, int tests)
{
    if (!WorkingFileWithTests(profiles, tests))
        return false;
    RawSqlite reader(profiles + "KOLM_tmp.db");
    reader.Value("select count(*) from kolm_test_data");
    const pid_t child = fork();
    if (child == 0) {
        ReplaceFileCalls calls = SystemReplaceFileCalls();
        calls.renameNoReplace = [](const std::string& from, const std::string& to) {
            const bool placed = SystemReplaceFileCalls().renameNoReplace(from, to);
            const std::string name = std::filesystem::path(to).filename().string();
            if (placed && !IsReplacementTemporaryName(name) && name.ends_with(".db"))
                _exit(0);
            return placed;
        };
        TestDatabase db{CString::FromUtf8(profiles)};
        db.SetFileCalls(calls);
        db.PutAside();
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
