// Whether the disk holding a folder has room for one more file, as the
// system tells it: a free inode and a free block for the program, where the
// file system counts them.

#include "platform/DiskRoom.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct statvfs g_told {};
bool g_refused = false;
std::string g_asked;

int ToldRoom(const char* folder, struct statvfs* room)
{
    g_asked = folder;
    if (g_refused) {
        errno = EACCES;
        return -1;
    }
    *room = g_told;
    return 0;
}

TEST(DiskRoomTest, ADiskWithoutAFreeInodeOrBlockHasNoRoom)
{
    const struct {
        const char* name;
        fsfilcnt_t files, freeFiles;
        fsblkcnt_t blocks, freeBlocks;
        bool refused;
        bool room;
    } cases[] = {
        {"inodes and blocks free", 1000, 10, 1000, 10, false, true},
        {"no inode free", 1000, 0, 1000, 10, false, false},
        {"no block free", 1000, 10, 1000, 0, false, false},
        // A file system that makes inodes as it needs them counts none.
        {"inodes not counted", 0, 0, 1000, 10, false, true},
        {"blocks not counted", 1000, 10, 0, 0, false, true},
        {"the system cannot say", 1000, 0, 1000, 0, true, true},
    };
    SetDiskRoomCall(&ToldRoom);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_told = {};
        g_told.f_files = c.files;
        g_told.f_ffree = c.freeFiles;
        g_told.f_favail = c.freeFiles;
        g_told.f_blocks = c.blocks;
        g_told.f_bfree = c.freeBlocks;
        g_told.f_bavail = c.freeBlocks;
        g_refused = c.refused;
        EXPECT_EQ(c.room, DiskHasRoom("/some/folder"));
        EXPECT_EQ("/some/folder", g_asked);
    }
    SetDiskRoomCall(nullptr);
    // The real disk the tests run on has room.
    EXPECT_TRUE(DiskHasRoom("."));
}

}  // namespace
