#pragma once
// Replacing a whole file so that neither a crash nor a power cut leaves it half
// written or gone (through a PendingFile, which says how), and the other file
// steps that must reach the disk before the program goes on.
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "CString.h"

// The file-system calls a replacement (and a durable folder creation) makes;
// tests put in failing or recording ones.
struct ReplaceFileCalls {
    // Creates and opens the new file at the path for reading and writing,
    // failing when the name is taken; the mode is applied as open(2) does
    // (less the umask). Its descriptor, or -1 with errno set.
    std::function<int(const std::string& path, mode_t mode)> createFile;
    // Gives the open file exactly this mode (a replaced file keeps its own).
    std::function<bool(int fd, mode_t mode)> setMode;
    std::function<bool(int fd)> syncFile;
    std::function<bool(int fd)> closeFile;
    std::function<bool(const std::string& from, const std::string& to)> rename;
    // Renames only while the new name is free: false with errno EEXIST when
    // a file has it (a plain rename would replace that file), EINVAL or
    // ENOSYS where the file system takes no flags for a rename (RenameNoReplace
    // then goes on with the next two calls).
    std::function<bool(const std::string& from, const std::string& to)> renameNoReplace;
    // Gives the file a second name, only while that name is free (EEXIST).
    std::function<bool(const std::string& from, const std::string& to)> link;
    // Swaps the files of the two names in one step: false with errno EINVAL
    // or ENOSYS where the file system cannot.
    std::function<bool(const std::string& one, const std::string& other)> exchange;
    std::function<bool(const std::string& folder)> syncFolder;
    std::function<void(const std::string& path)> remove;
    // Makes one folder (mode 0777 less the umask); false with errno EEXIST
    // when the name exists.
    std::function<bool(const std::string& folder)> makeFolder;
};

const ReplaceFileCalls& SystemReplaceFileCalls();

class RenameRecord;

// Renames `from` to `to` only while `to` is free (false with errno EEXIST
// when a file has it). Where the file system takes no flags for a rename,
// the file gets the new name as a second one (link), the folder of the new
// name is flushed, and then the file loses the old name (remove): a kill in
// between leaves one file under both names, which the caller's next start
// finishes where the rename is in `record` (written before the second name
// is made; the caller ends it); when the folder cannot be flushed or the
// old name cannot be removed, the new name goes again and the rename fails.
// Where the file system gives no second name either, false with errno
// EOPNOTSUPP.
bool RenameNoReplace(const std::string& from, const std::string& to, const ReplaceFileCalls& calls,
                     const RenameRecord* record = nullptr);

// Writes the new content into the temporary file, open for writing as `fd`
// (at `tempPath`, for writers that open files by name); false when it failed.
using ReplaceFileWriter = std::function<bool(int fd, const std::string& tempPath)>;

// True when the file holds the new content. A failure before the rename
// leaves the original file unchanged and no temporary file behind. When only
// the folder cannot be flushed after the rename, the file is saved and this
// is true, with a warning in the log: the new content is in place, but a
// power cut may still bring the old one back.
bool ReplaceFileWith(const CString& file, const ReplaceFileWriter& write, mode_t newFileMode = 0666,
                     const ReplaceFileCalls& calls = SystemReplaceFileCalls());
bool ReplaceFile(const CString& file, std::string_view bytes, mode_t newFileMode = 0666);
// Copies `source` byte for byte into a new file `target`, which must not
// exist (false with errno EEXIST when it does). Only for files no other part
// of the program or the system may be writing meanwhile.
bool CopyFileAsNew(const CString& target, const CString& source,
                   const ReplaceFileCalls& calls = SystemReplaceFileCalls());

// The folder holding `path` (".", or "/" for a file at the top).
std::string FolderOfPath(const std::string& path);

// The file a path names in the end, the one a replacement writes: a symbolic
// link is followed, link by link, a relative one from the folder holding it.
// Empty after too many links.
std::string FinalLinkTarget(std::string path);

// Flushes the entries of the folder holding `path` (a new name, a rename or a
// delete there) to the disk. True also where the file system cannot flush a
// folder (it keeps its entries by other means).
bool SyncFolderOf(const CString& path, const ReplaceFileCalls& calls = SystemReplaceFileCalls());

// Flushes the folders of a rename from `from` to `to`: the one it came into
// and, when another, the one it left. A move between folders is on the disk
// only once both are (a power cut may otherwise keep the file under neither
// name, or under both). False when either cannot be flushed.
bool SyncFoldersOfMove(const std::string& from, const std::string& to,
                       const ReplaceFileCalls& calls = SystemReplaceFileCalls());

// Makes every missing level of the folder, flushing each new one into the
// folder that holds it before going on, so that its name is on the disk
// before anything is stored in it. True when the deepest level was made by
// this call (false when it existed or cannot be made); a level whose flush
// fails is still made, with a warning in the log.
bool MakeFolderDurably(const CString& folder, const ReplaceFileCalls& calls = SystemReplaceFileCalls());

// Whether the file name (no folder) has the form of a pending file's
// temporary file or of a private folder of the program, or is that of
// SQLite's side file of one (name + "-journal", "-wal", "-shm"): for lists
// that leave them out. Nothing is removed by its name.
bool IsLeftoverTemporaryName(std::string_view name);
