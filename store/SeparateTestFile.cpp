#include "store/SeparateTestFile.h"

#include <sqlite3.h>

#include <cerrno>

#include "platform/DiskRoom.h"
#include "platform/Log.h"
#include "records/SpectDataInfo.h"
#include "store/DatabaseCopy.h"
#include "store/TestTableColumns.h"

namespace {

// Names tried before the file is given up.
constexpr int kMaxNameSuffix = 1000;

}  // namespace

SeparateTestFile::SeparateTestFile() : TestRows(u":memory:") {}

CString SeparateTestFile::Write(const std::vector<CSpectDataInfo>& tests, const CString& folder, const CString& stem,
                                const ReplaceFileCalls& calls, RefusalCause* why)
{
    SeparateTestFile rows;
    DbConnection& db = rows.Connection().Db();
    bool written = rows.Connection().Open() && db.ExecuteSql(CreateTestTableStatement());
    for (auto test = tests.begin(); written && test != tests.end(); ++test) {
        CSpectDataInfo row = *test;
        written = rows.InsertTestRecord(row) == kInsertStored;
    }
    RefusalCause failure = db.Failure();
    DatabaseCopy copy(folder + stem + CString(u".db"), calls);
    if (written && copy.Make(db)) {
        for (int n = 0; n < kMaxNameSuffix; ++n) {
            CString path = folder + stem;
            if (n > 0)
                path.AppendFormat(u"_%d", n);
            path += u".db";
            if (copy.PlaceAsNew(path.ToUtf8()))
                return path;
            // Every name taken tells EEXIST.
            failure = RefusalOf(errno);
            if (errno != EEXIST)
                break;
        }
    } else if (written) {
        failure = copy.Failure();
        // The rows are in memory, in no folder: a file SQLite could not make
        // for the copy (its journal) was to be made in the folder, whose disk
        // tells whether it had room.
        if (failure != RefusalCause::NoRoom && (sqlite3_errcode(db.Handle()) & 0xFF) == SQLITE_CANTOPEN)
            if (const RefusalCause disk = RefusalOfDisk(RoomOnDisk(folder.ToUtf8())); disk.kind != RefusalCause::Failed)
                failure = disk;
    }
    WriteLog(3, u"tests not written to a file of their own%s: %s%s.db", RefusalLogText(failure), folder, stem);
    if (why != nullptr)
        *why = failure;
    return CString();
}
