#pragma once
// How the disk holding a folder stands for one more file: a free inode for
// its name and a free block for its bytes, on a disk that may be written. A
// full disk does not always say so in the error of the step it refused:
// where the last inode is gone, SQLite's "unable to open database file"
// carries the error of its retry to open the file only to read (ENOENT), not
// the ENOSPC of its making; so the disk itself is asked.
#include <string>

struct statvfs;
struct ReplaceFileCalls;

enum class DiskRoom {
    Room,       // a file can be made there
    NoBlock,    // no free block for the program
    NoInode,    // no room for a new file: no free inode, or none made on a file system that counts none
    ReadOnly,   // mounted read-only (such a disk also reports nothing free)
    CannotSay,  // the system does not tell, or a file made to learn it failed for another cause
};

// Asks the file system of `folder` (statvfs's f_flag, f_favail, f_bavail).
// Where it counts no inodes (it makes them as it needs them), a file is
// made there to learn whether one can be, recorded as every temporary of
// the program is (TemporaryRecord), and removed while it is still that file.
DiskRoom RoomOnDisk(const std::string& folder);

// The call the disk is asked with (statvfs(3)); tests put in one that tells
// of a disk without inodes, a read-only one, or one that counts no inodes.
// Null puts statvfs back.
using DiskRoomCall = int (*)(const char* folder, struct statvfs* room);
void SetDiskRoomCall(DiskRoomCall call);
// The calls the file that learns whether one can be made is made and
// removed with; tests put in ones that make nothing. Null puts the system's
// back. They must outlive every question.
void SetDiskRoomFileCalls(const ReplaceFileCalls* calls);
