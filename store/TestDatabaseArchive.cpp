// The archive made by copying, while another program holds the working
// file: the tests copied into a new file, checked there, then taken out of
// the working file.
//
// Each step is safe to kill. Before the archive takes its name, a note in
// the working file names it by its identity (DatabaseMark) and the last id
// it holds; the transaction that takes its tests out of the working file
// drops the note. A start that finds the note finishes the archive: when a
// file of the profiles folder has that identity the archive was placed, and
// its tests go from the working file; otherwise it never was, and they stay.
// So no test is offered again after it was archived, nor archived twice.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/Format.h"
#include "platform/Log.h"
#include "store/DatabaseCopy.h"
#include "store/DatabaseMark.h"
#include "store/DbReader.h"
#include "store/TestDatabase.h"
#include "store/TestTableColumns.h"

namespace {

constexpr const char16_t* kNoteTable = u"kolm_pending_archive";
constexpr const char16_t* kDropNote = u"drop table if exists kolm_pending_archive";
constexpr const char16_t* kNoteTransaction = u"archivenote";

// The identity in the header of a file, when it carries the mark.
std::uint32_t IdentityInHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    unsigned char header[100];
    const bool read = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    const DatabaseHeader found = read ? ReadDatabaseHeader(header, sizeof header) : DatabaseHeader{};
    return found.marked ? found.identity : 0;
}

}  // namespace

CString TestDatabase::ArchiveByCopy(const CString& stem, RefusalCause& why)
{
    const auto refused = [&why](const RefusalCause& cause) {
        why = cause;
        return CString();
    };
    std::vector<int> ids;
    if (!Connection().Open())
        return refused(Connection().Failure());
    if (!LoadTestIds(ids) || ids.empty())
        return refused(Connection().Db().Failure());
    DatabaseCopy copy(m_profilesFolder + stem + CString(u".db"), *m_fileCalls);
    if (!copy.Make(Connection().Db()))
        return refused(copy.Failure());
    if (!Connection().BeginWrite(kNoteTransaction))
        return refused(Connection().Failure());
    DbConnection& db = Connection().Db();
    const bool noted =
        db.ExecuteSql(FormatText(u"create table if not exists %s(Identity integer not null, LastId integer not null)",
                                 kNoteTable)) &&
        db.ExecuteSql(FormatText(u"delete from %s", kNoteTable)) &&
        db.ExecuteSql(FormatText(u"insert into %s values(%d, %d)", kNoteTable, int(copy.Identity()), ids.back()));
    if (!noted || !db.CommitTransaction(kNoteTransaction)) {
        Connection().Abandon(kNoteTransaction);
        return refused(Connection().Failure());
    }
    const CString archive = FirstFreeName(stem, [&](const std::string& name) { return copy.PlaceAsNew(name); });
    if (archive.IsEmpty())
        return refused(RefusalOf(errno));
    // The archive holds every test now; one transaction takes them out of
    // the working file, or the archive goes again: no test is kept twice.
    if (!DeleteTestRecordsWith(ids, kDropNote)) {
        why = Connection().Failure();
        m_fileCalls->remove(archive.ToUtf8());
        SyncFolder(archive);
        return CString();
    }
    return archive;
}

int TestDatabase::FinishPendingArchive(int& rows)
{
    if (!Connection().Open())
        return 0;
    DbConnection& db = Connection().Db();
    int identity = 0;
    int lastId = 0;
    const bool noted = HasTable(db, kNoteTable);
    if (noted) {
        DbReader note;
        if (note.Open(db, FormatText(u"select Identity, LastId from %s", kNoteTable)) && note.Read()) {
            note.GetIntAt(0, &identity);
            note.GetIntAt(1, &lastId);
        }
        note.Close();
    }
    if (!Connection().EndOperation())
        return 0;
    if (!noted)
        return 1;
    CString archive;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_profilesFolder.ToUtf8(), ec)) {
        const std::string name = entry.path().filename().string();
        if (identity != 0 && name.ends_with(".db") && entry.path() != GetDatabasePath().ToUtf8() &&
            entry.is_regular_file(ec) && IdentityInHeader(entry.path().string()) == std::uint32_t(identity))
            archive = CString::FromUtf8(entry.path().string());
    }
    std::vector<int> archived;
    if (!archive.IsEmpty()) {
        std::vector<int> ids;
        if (!LoadTestIds(ids))
            return 0;
        for (const int id : ids)
            if (id <= lastId)
                archived.push_back(id);
        WriteLog(3, u"archive by copying finished at the start: %d tests are in %s", int(archived.size()), archive);
    }
    return DeleteTestRecordsWith(archived, kDropNote) && (archive.IsEmpty() || CountTestRecords(rows));
}
