#pragma once
// Counts the flushes to the disk that SQLite asks for while it is alive: it
// becomes the default file layer and forwards everything to the real one,
// counting each sync of an open file (the database, its journal or its
// write-ahead log) and each delete of a file (the journal at a commit in the
// rollback journal's mode), with or without the sync of its folder that makes
// the delete itself durable. A hook, when set, runs at each
// of those disk steps before it is forwarded. It also counts the sleeps of
// SQLite's busy wait: a connection waiting for a lock another one holds.

#include <sqlite3.h>

#include <atomic>

#include "tests/support/PatchedFileMethods.h"

class SyncCountingVfs {
public:
    SyncCountingVfs()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_sync_counting";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        s_vfs.xDelete = &Delete;
        s_vfs.xSleep = &Sleep;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~SyncCountingVfs() { sqlite3_vfs_unregister(&s_vfs); }
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    int Syncs() const { return s_syncs; }
    int Deletes() const { return s_deletes; }
    int DeletesWithFolderSync() const { return s_folderSyncedDeletes; }
    int BusySleeps() const { return s_busySleeps; }
    static void OnDiskStep(void (*hook)()) { s_onStep = hook; }
    void Reset()
    {
        s_syncs = 0;
        s_deletes = 0;
        s_folderSyncedDeletes = 0;
        s_busySleeps = 0;
    }

private:
    using Methods = PatchedFileMethods<SyncCountingVfs>;

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
        if (rc == SQLITE_OK)
            Methods::Use(file, [](sqlite3_io_methods& methods) { methods.xSync = &Sync; });
        return rc;
    }

    static int Sync(sqlite3_file* file, int flags)
    {
        if (s_onStep)
            s_onStep();
        ++s_syncs;
        const sqlite3_io_methods* real = Methods::Original(file);
        return real != nullptr ? real->xSync(file, flags) : SQLITE_IOERR;
    }

    static int Delete(sqlite3_vfs*, const char* name, int syncFolder)
    {
        if (s_onStep)
            s_onStep();
        ++s_deletes;
        if (syncFolder)
            ++s_folderSyncedDeletes;
        return s_real->xDelete(s_real, name, syncFolder);
    }

    static int Sleep(sqlite3_vfs*, int microseconds)
    {
        ++s_busySleeps;
        return s_real->xSleep(s_real, microseconds);
    }

    // A connection opened through the layer uses it until it closes, which may
    // be after the counter is gone: the layer outlives every counter.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline void (*s_onStep)() = nullptr;
    static inline std::atomic<int> s_syncs{0};
    static inline std::atomic<int> s_deletes{0};
    static inline std::atomic<int> s_folderSyncedDeletes{0};
    static inline std::atomic<int> s_busySleeps{0};
};
