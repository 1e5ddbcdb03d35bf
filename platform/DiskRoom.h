#pragma once
// Whether the disk holding a folder has room for one more file: a free inode
// for its name and a free block for its bytes. A full disk does not always
// say so in the error of the step it refused: where the last inode is gone,
// SQLite's "unable to open database file" carries the error of its retry to
// open the file only to read (ENOENT), not the ENOSPC of its making; so the
// disk itself is asked.
#include <string>

struct statvfs;

// False when the file system of `folder` counts inodes and has none free for
// the program, or counts blocks and has none free for it (statvfs's
// f_favail, f_bavail); true when it has room or cannot say.
bool DiskHasRoom(const std::string& folder);

// The call DiskHasRoom asks the system with (statvfs(3)); tests put in one
// that tells of a disk without inodes. Null puts statvfs back.
using DiskRoomCall = int (*)(const char* folder, struct statvfs* room);
void SetDiskRoomCall(DiskRoomCall call);
