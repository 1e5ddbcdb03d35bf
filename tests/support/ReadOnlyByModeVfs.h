#pragma once
// Files whose mode lacks the owner's write permission, as SQLite meets them
// run by a user who is not root: while it lives (the default file layer,
// forwarding to the real one) a read-write open of such a file is made
// read-only, as the real layer does when the system refuses writing, and
// SQLite takes the file for one it cannot write; asked whether such a file
// may be written, the layer says no, as the system does. Tests run as root,
// whom the system lets write any file.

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
        s_vfs.xAccess = &Access;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~ReadOnlyByModeVfs() { sqlite3_vfs_unregister(&s_vfs); }
    ReadOnlyByModeVfs(const ReadOnlyByModeVfs&) = delete;
    ReadOnlyByModeVfs& operator=(const ReadOnlyByModeVfs&) = delete;

private:
    static bool RefusesWriting(const char* name)
    {
        struct stat st {};
        return name != nullptr && ::stat(name, &st) == 0 && (st.st_mode & S_IWUSR) == 0;
    }
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if ((flags & SQLITE_OPEN_READWRITE) != 0 && RefusesWriting(name))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }
    static int Access(sqlite3_vfs*, const char* name, int flags, int* result)
    {
        const int rc = s_real->xAccess(s_real, name, flags, result);
        if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE && RefusesWriting(name))
            *result = 0;
        return rc;
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
};
