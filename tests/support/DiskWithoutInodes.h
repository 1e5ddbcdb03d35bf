#pragma once
// A disk with blocks free but no inode left, as the program meets one. While
// it lives and has no inode:
// - SQLite (through the default file layer, forwarding to the real one)
//   cannot make a file that is not there: the real layer's making fails with
//   ENOSPC and its retry to open the file only to read with ENOENT, so
//   SQLite says "unable to open database file" with the system error ENOENT;
//   files that exist open as ever;
// - the program's own file steps (Calls()) cannot make a file or a folder
//   (ENOSPC);
// - the disk, asked (DiskHasRoom), has no inode free, its blocks as they are.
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
    // `folder`: the folder that lies on the disk (no separator at its end);
    // empty for every folder.
    explicit DiskWithoutInodes(std::string folder = {})
    {
        s_folder = std::move(folder);
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "kolm_no_inodes";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
        SetDiskRoomCall(&Room);
    }
    ~DiskWithoutInodes()
    {
        s_noInodes = false;
        SetDiskRoomCall(nullptr);
        sqlite3_vfs_unregister(&s_vfs);
    }
    DiskWithoutInodes(const DiskWithoutInodes&) = delete;
    DiskWithoutInodes& operator=(const DiskWithoutInodes&) = delete;

    void SetInodes(bool free) { s_noInodes = !free; }

    // The system's file calls, making nothing while there is no inode.
    static ReplaceFileCalls Calls()
    {
        const ReplaceFileCalls& system = SystemReplaceFileCalls();
        ReplaceFileCalls calls = system;
        calls.createFile = [&system](const std::string& path, mode_t mode) {
            if (Refused(path)) {
                errno = ENOSPC;
                return -1;
            }
            return system.createFile(path, mode);
        };
        calls.makeFolder = [&system](const std::string& folder) {
            if (Refused(folder)) {
                errno = ENOSPC;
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
        if (name != nullptr && Refused(name) && (flags & SQLITE_OPEN_CREATE) != 0 && ::access(name, F_OK) != 0) {
            // A file the layer did not open has no methods to close it with.
            file->pMethods = nullptr;
            errno = ENOENT;
            return SQLITE_CANTOPEN;
        }
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }

    static int Room(const char* folder, struct statvfs* room)
    {
        if (::statvfs(folder, room) != 0)
            return -1;
        if (Refused(folder)) {
            // Counted, and none of them free.
            room->f_files = room->f_files > 0 ? room->f_files : 1000;
            room->f_ffree = 0;
            room->f_favail = 0;
        }
        return 0;
    }

    // A connection opened through the layer uses it until it closes: the
    // layer's table outlives the object.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline std::atomic<bool> s_noInodes{false};
    // Written only while the disk has inodes, and read only while it has none.
    static inline std::string s_folder;
};
