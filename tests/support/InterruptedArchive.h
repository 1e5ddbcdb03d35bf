#pragma once
// A working database whose archive by copying a kill interrupted after the
// archive took its name and before its tests left the working file: the file
// still holds its tests and the note that names the archive. Made by the
// program's own exit (PutAside) in a child process while this process has
// the file open (so the tests are archived by copying), killed at once when
// the archive has its name.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "records/SpectDataInfo.h"
#include "store/TestDatabase.h"
#include "tests/support/RawSqlite.h"

// Stores the tests of serials 1 to `tests` in the working file of the
// folder (ending with '/'), then interrupts their archive; false when it did
// not come about so.
inline bool LeaveInterruptedArchive(const std::string& profiles, int tests)
{
    {
        TestDatabase db{CString::FromUtf8(profiles)};
        if (db.OpenTempDatabase() != 1)
            return false;
        for (int serial = 1; serial <= tests; ++serial) {
            CSpectDataInfo r;
            r.SysType = u"KOLM-630";
            r.SN = serial;
            r.WaveStart = 380;
            r.WaveEnd = 780;
            r.HasData = 1;
            if (db.InsertTestRecord(r) != TestDatabase::kInsertStored)
                return false;
        }
    }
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
