#pragma once
// A disk with blocks free but no inode left, as the program meets one. While
// it lives and has no inode:
// - SQLite (through the default file layer, forwarding to the real one)
//   cannot make a file that is not there: the real layer's making fails with
//   ENOSPC and its retry to open the file only to read with ENOENT, so
//   SQLite says "unable to open database file" with the system error ENOENT;
//   files that exist open as ever;
// - the program's own file steps (Calls()) cannot make a file or a folder
//   (ENOSPC), nor can the file the disk is asked with (SetDiskRoomFileCalls);
// - the disk, asked (RoomOnDisk), tells as the file system `Told`: no inode
//   free, its blocks as they are; or no inodes counted at all (a file system
//   that makes them as it needs them), so that only a file made tells.
// A read-only disk (Told::ReadOnly) makes no new file either, SQLite's layer
// alike, but its file steps fail with EROFS, and asked it tells its
// read-only flag with nothing free, as read-only media do.
// With inodes again (SetInodes(true)) everything goes to the real calls.
// Made for one folder, only that folder and what lies in it are on the disk
// without inodes: any other (the process's working folder, say) is on a
// disk with room as ever.

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "platform/DiskRoom.h"
#include "platform/ReplaceFile.h"

class DiskWithoutInodes {
public:
    enum class Told { NoInodeFree, NoInodesCounted, ReadOnly };

    // `folder`: the folder that lies on the disk (no separator at its end);
    // empty for every folder.
    explicit DiskWithoutInodes(Told told = Told::NoInodeFree, std::string folder = {})
    {
        s_told = told;
        s_folder = std::move(folder);
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_no_inodes";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
        SetDiskRoomCall(&Room);
        s_calls = Calls();
        SetDiskRoomFileCalls(&s_calls);
    }
    ~DiskWithoutInodes()
    {
        s_noInodes = false;
        SetDiskRoomFileCalls(nullptr);
        SetDiskRoomCall(nullptr);
        sqlite3_vfs_unregister(&s_vfs);
    }
    DiskWithoutInodes(const DiskWithoutInodes&) = delete;
    DiskWithoutInodes& operator=(const DiskWithoutInodes&) = delete;

    void SetInodes(bool free) { s_noInodes = !free; }
    // SQLite's files whose names end so are made all the same while there is
    // no inode: the last inodes went to them (empty: none).
    void SpareFilesEndingIn(std::string suffix) { s_spared = std::move(suffix); }

    // The system's file calls, making nothing while there is no inode.
    static ReplaceFileCalls Calls()
    {
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        ReplaceFileCalls calls = system;
        calls.createFile = [&system](const std::string& path, mode_t mode) {
            if (Refused(path)) {
                errno = Refusal();
                return -1;
            }
            return system.createFile(path, mode);
        };
        calls.makeFolder = [&system](const std::string& folder) {
            if (Refused(folder)) {
                errno = Refusal();
                return false;
            }
            return system.makeFolder(folder);
        };
        return calls;
    }

private:
    static bool OnTheDisk(std::string_view path)
    {
        return s_folder.empty() ||
               (path.starts_with(s_folder) && (path.size() == s_folder.size() || path[s_folder.size()] == '/'));
    }
    // A new name on the disk while it has no inode.
    static bool Refused(std::string_view path) { return s_noInodes && OnTheDisk(path); }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (name != nullptr && Refused(name) && (flags & SQLITE_OPEN_CREATE) != 0 && ::access(name, F_OK) != 0 &&
            (s_spared.empty() || !std::string_view(name).ends_with(s_spared))) {
            // A file the layer did not open has no methods to close it with.
            file->pMethods = nullptr;
            errno = ENOENT;
            return SQLITE_CANTOPEN;
        }
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }

    static int Refusal() { return s_told == Told::ReadOnly ? EROFS : ENOSPC; }

    static int Room(const char* folder, struct statvfs* room)
    {
        if (::statvfs(folder, room) != 0)
            return -1;
        if (!OnTheDisk(folder))
            return 0;
        switch (s_told) {
        case Told::NoInodeFree:
            if (s_noInodes) {
                // Counted, and none of them free.
                room->f_files = room->f_files > 0 ? room->f_files : 1000;
                room->f_ffree = 0;
                room->f_favail = 0;
            }
            break;
        case Told::NoInodesCounted:
            room->f_files = 0;
            room->f_ffree = 0;
            room->f_favail = 0;
            break;
        case Told::ReadOnly:
            if (s_noInodes) {
                room->f_flag |= ST_RDONLY;
                room->f_bfree = room->f_bavail = 0;
                room->f_ffree = room->f_favail = 0;
            }
            break;
        }
        return 0;
    }

    // A connection opened through the layer uses it until it closes: the
    // layer's table outlives the object.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::atomic<bool> s_noInodes{false};
    static inline Told s_told = Told::NoInodeFree;
    // Written only while the disk has inodes, and read only while it has none.
    static inline std::string s_folder;
    static inline std::string s_spared;
    // The calls the disk is asked with, while it lives.
    static inline ReplaceFileCalls s_calls{};
};
