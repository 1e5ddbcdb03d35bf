#pragma once
// A disk with no room left, as SQLite meets one: while it lives (the default
// file layer, forwarding to the real one) and is full, a write that would
// grow a file fails as the real layer fails it on such a disk (SQLITE_FULL),
// and so does a log index that would have to grow to be mapped (an I/O error
// whose system error is ENOSPC); writes within a file's size go through.
// Made roomy again, it forwards everything.

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <mutex>

class FullDiskVfs {
public:
    FullDiskVfs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_full_disk";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~FullDiskVfs()
    {
        s_full = false;
        sqlite3_vfs_unregister(&s_vfs);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void SetFull(bool full) { s_full = full; }

private:
    // The real layer gives the database and its journal different method
    // tables; each gets one patched copy, shared by all files that use it.
    struct Patch {
        const sqlite3_io_methods* original;
        sqlite3_io_methods patched;
    };

    static const Patch* PatchOf(const sqlite3_file* file)
    {
        for (const Patch& p : s_patches)
            if (&p.patched == file->pMethods)
                return &p;
        return nullptr;
    }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (rc != SQLITE_OK || file->pMethods == nullptr)
            return rc;
        std::lock_guard lock(s_patchesMutex);
        for (Patch& p : s_patches) {
            if (p.original == nullptr) {
                p.original = file->pMethods;
                p.patched = *file->pMethods;
                p.patched.xWrite = &Write;
                if (p.patched.iVersion >= 2 && p.patched.xShmMap != nullptr)
                    p.patched.xShmMap = &ShmMap;
            }
            if (p.original == file->pMethods) {
                file->pMethods = &p.patched;
                break;
            }
        }
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        const Patch* p = PatchOf(file);
        if (p == nullptr)
            return SQLITE_IOERR_WRITE;
        sqlite3_int64 size = 0;
        if (s_full && (p->original->xFileSize(file, &size) != SQLITE_OK || offset + amount > size)) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
        return p->original->xWrite(file, data, amount, offset);
    }

    static int ShmMap(sqlite3_file* file, int region, int regionSize, int extend, void volatile** mapped)
    {
        const Patch* p = PatchOf(file);
        if (p == nullptr)
            return SQLITE_IOERR_SHMMAP;
        if (!s_full || !extend)
            return p->original->xShmMap(file, region, regionSize, extend, mapped);
        // Only a region the index already has is mapped.
        const int rc = p->original->xShmMap(file, region, regionSize, 0, mapped);
        if (rc != SQLITE_OK || *mapped != nullptr)
            return rc;
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }

    // A connection opened through the layer uses it until it closes, which may
    // be after the disk is gone: the layer outlives every disk.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::mutex s_patchesMutex;
    static inline Patch s_patches[4] = {};
    static inline std::atomic<bool> s_full{false};
};
