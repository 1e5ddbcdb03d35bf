#pragma once
// Files SQLite may not open, as in a folder the program may not write to:
// while the layer lives (the default file layer, forwarding to the real
// one) and refuses, opening a file whose name ends with the suffix fails as
// the real layer fails on a file the system refuses it (SQLite's "unable to
// open database file", with the system's error EACCES). Other files, and all
// files once it no longer refuses, are opened by the real layer.

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

class UnwritableFilesVfs {
public:
    explicit UnwritableFilesVfs(std::string suffix)
    {
        s_suffix = std::move(suffix);
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_unwritable_files";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~UnwritableFilesVfs()
    {
        s_refusing = false;
        sqlite3_vfs_unregister(&s_vfs);
    }
    UnwritableFilesVfs(const UnwritableFilesVfs&) = delete;
    UnwritableFilesVfs& operator=(const UnwritableFilesVfs&) = delete;

    void SetRefusing(bool refusing) { s_refusing = refusing; }

private:
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (s_refusing && name != nullptr && std::string_view(name).ends_with(s_suffix)) {
            // A file the layer did not open has no methods to close it with.
            file->pMethods = nullptr;
            errno = EACCES;
            return SQLITE_CANTOPEN;
        }
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }

    // A connection opened through the layer uses it until it closes: the
    // layer's table outlives the object.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::string s_suffix;
    static inline std::atomic<bool> s_refusing{false};
};
