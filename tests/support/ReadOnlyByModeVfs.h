#pragma once
// Files whose mode lacks the owner's write permission, as SQLite meets them
// run by a user who is not root: while it lives (the default file layer,
// forwarding to the real one) a read-write open of such a file is made
// read-only, as the real layer does when the system refuses writing, and
// SQLite takes the file for one it cannot write. Tests run as root, whom the
// system lets write any file.

#include <sqlite3.h>
#include <sys/stat.h>

class ReadOnlyByModeVfs {
public:
    ReadOnlyByModeVfs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_read_only_by_mode";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~ReadOnlyByModeVfs() { sqlite3_vfs_unregister(&s_vfs); }
    ReadOnlyByModeVfs(const ReadOnlyByModeVfs&) = delete;
    ReadOnlyByModeVfs& operator=(const ReadOnlyByModeVfs&) = delete;

private:
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        struct stat st {};
        if (name != nullptr && (flags & SQLITE_OPEN_READWRITE) != 0 && ::stat(name, &st) == 0 &&
            (st.st_mode & S_IWUSR) == 0)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
};
