#pragma once
// A disk with no room left, as SQLite meets one: while it lives (the default
// file layer, forwarding to the real one) and is full, a write that would
// grow a file fails as the real layer fails it on such a disk (SQLITE_FULL),
// and so does a log index that would have to grow to be mapped (an I/O error
// whose system error is ENOSPC); writes within a file's size go through.
// Made roomy again, it forwards everything. Left with a little room, files
// grow by that much in all, and a write that would grow one by more than is
// left fails as on a full disk.

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "tests/support/PatchedFileMethods.h"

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
        SetFull(false);
        sqlite3_vfs_unregister(&s_vfs);
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void SetFull(bool full)
    {
        s_room = kAllRoom;
        s_full = full;
    }
    // Not full, with only this many bytes left.
    void LeaveRoom(std::int64_t bytes)
    {
        s_room = bytes;
        s_full = false;
    }
    // How many bytes files have grown by through the layer.
    std::int64_t Grown() const { return s_grown; }

private:
    using Methods = PatchedFileMethods<FullDiskVfs>;

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (rc == SQLITE_OK)
            Methods::Use(file, [](sqlite3_io_methods& methods) {
                methods.xWrite = &Write;
                if (methods.iVersion >= 2 && methods.xShmMap != nullptr)
                    methods.xShmMap = &ShmMap;
            });
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        const sqlite3_io_methods* real = Methods::Original(file);
        if (real == nullptr)
            return SQLITE_IOERR_WRITE;
        sqlite3_int64 size = 0;
        const bool sized = real->xFileSize(file, &size) == SQLITE_OK;
        const std::int64_t growth = sized ? std::max<std::int64_t>(offset + amount - size, 0) : amount;
        if (growth > 0 && !TakeRoom(growth, sized)) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
        return real->xWrite(file, data, amount, offset);
    }

    // Takes room for a file to grow by `growth` bytes (`sized`: or by an
    // unknown amount); false on a full disk, or where less is left.
    static bool TakeRoom(std::int64_t growth, bool sized)
    {
        if (s_full)
            return false;
        std::int64_t room = s_room;
        do {
            if (room != kAllRoom && (!sized || growth > room))
                return false;
        } while (room != kAllRoom && !s_room.compare_exchange_weak(room, room - growth));
        s_grown += growth;
        return true;
    }

    static int ShmMap(sqlite3_file* file, int region, int regionSize, int extend, void volatile** mapped)
    {
        const sqlite3_io_methods* real = Methods::Original(file);
        if (real == nullptr)
            return SQLITE_IOERR_SHMMAP;
        if (!s_full || !extend)
            return real->xShmMap(file, region, regionSize, extend, mapped);
        // Only a region the index already has is mapped.
        const int rc = real->xShmMap(file, region, regionSize, 0, mapped);
        if (rc != SQLITE_OK || *mapped != nullptr)
            return rc;
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }

    // A connection opened through the layer uses it until it closes, which may
    // be after the disk is gone: the layer outlives every disk.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::atomic<bool> s_full{false};
    static constexpr std::int64_t kAllRoom = -1;
    static inline std::atomic<std::int64_t> s_room{kAllRoom};
    static inline std::atomic<std::int64_t> s_grown{0};
};
