// How the disk holding a folder stands for one more file, as the system
// tells it: mounted read-only, or without a free inode or block for the
// program where the file system counts them; where it counts no inodes, a
// file made tells, and goes again.

#include "platform/DiskRoom.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFileTest.h"
#include "platform/PendingFile.h"
#include "platform/ReplaceFile.h"
#include "platform/TemporaryRecord.h"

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

void Tell(fsfilcnt_t files, fsfilcnt_t freeFiles, fsblkcnt_t blocks, fsblkcnt_t freeBlocks, bool readOnly = false)
{
    g_told = {};
    g_told.f_files = files;
    g_told.f_ffree = freeFiles;
    g_told.f_favail = freeFiles;
    g_told.f_blocks = blocks;
    g_told.f_bfree = freeBlocks;
    g_told.f_bavail = freeBlocks;
    g_told.f_flag = readOnly ? ST_RDONLY : 0;
}

class DiskRoomTest : public ScratchFileTest {
protected:
    DiskRoomTest() : ScratchFileTest("temporaries.lst") { SetDiskRoomCall(&ToldRoom); }
    ~DiskRoomTest() override
    {
        SetDiskRoomCall(nullptr);
        SetDiskRoomFileCalls(nullptr);
        g_refused = false;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(DiskRoomTest, ADiskIsAskedForAFreeInodeAndBlockAndWhetherItMayBeWritten)
{
    const struct {
        const char* name;
        fsfilcnt_t files, freeFiles;
        fsblkcnt_t blocks, freeBlocks;
        bool readOnly;
        bool refused;
        DiskRoom room;
    } cases[] = {
        {"inodes and blocks free", 1000, 10, 1000, 10, false, false, DiskRoom::Room},
        {"no inode free", 1000, 0, 1000, 10, false, false, DiskRoom::NoInode},
        {"no block free", 1000, 10, 1000, 0, false, false, DiskRoom::NoBlock},
        {"blocks not counted", 1000, 10, 0, 0, false, false, DiskRoom::Room},
        // Read-only media report nothing free: no room is not what keeps a
        // file off them.
        {"mounted read-only", 1000, 0, 1000, 0, true, false, DiskRoom::ReadOnly},
        {"mounted read-only, with room", 1000, 10, 1000, 10, true, false, DiskRoom::ReadOnly},
        {"the system cannot say", 1000, 0, 1000, 0, false, true, DiskRoom::CannotSay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tell(c.files, c.freeFiles, c.blocks, c.freeBlocks, c.readOnly);
        g_refused = c.refused;
        EXPECT_EQ(c.room, RoomOnDisk("/some/folder"));
        EXPECT_EQ("/some/folder", g_asked);
    }
    SetDiskRoomCall(nullptr);
    // The real disk the tests run on has room.
    EXPECT_EQ(DiskRoom::Room, RoomOnDisk(m_dir.string()));
}

// A file system that counts no inodes (it makes them as it needs them)
// tells by a file made in the folder whether one can be: one it cannot make
// for want of room is no room for a new file, one on a read-only disk that,
// and any other refusal cannot say. The file made is recorded as every
// temporary is, before it goes, so that a crash leaves it to the next start;
// it goes only while it is still that very file, and nothing else stays.
TEST_F(DiskRoomTest, WhereNoInodesAreCountedAFileMadeTells)
{
    Tell(0, 0, 1000, 10);
    const ReplaceFileCalls& system = SystemReplaceFileCalls();
    for (const auto& [error, room] : {std::pair{ENOSPC, DiskRoom::NoInode}, std::pair{EDQUOT, DiskRoom::NoInode},
                                      std::pair{EROFS, DiskRoom::ReadOnly}, std::pair{EACCES, DiskRoom::CannotSay}}) {
        SCOPED_TRACE(error);
        ReplaceFileCalls refusing = system;
        refusing.createFile = [error](const std::string&, mode_t) {
            errno = error;
            return -1;
        };
        SetDiskRoomFileCalls(&refusing);
        EXPECT_EQ(room, RoomOnDisk(m_dir.string()));
    }

    ReplaceFileCalls made = system;
    std::vector<std::string> paths;
    made.createFile = [&](const std::string& path, mode_t mode) {
        paths.push_back(path);
        return system.createFile(path, mode);
    };
    SetDiskRoomFileCalls(&made);
    ASSERT_TRUE(KeepTemporaryRecord(m_path));
    EXPECT_EQ(DiskRoom::Room, RoomOnDisk(m_dir.string()));
    const std::vector<Temporary> recorded = RecordedTemporaries(m_path);
    EndTemporaryRecord();
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(m_dir, std::filesystem::path(paths[0]).parent_path());
    EXPECT_TRUE(IsReplacementTemporaryName(std::filesystem::path(paths[0]).filename().string())) << paths[0];
    ASSERT_EQ(1u, recorded.size());
    EXPECT_EQ(paths[0], recorded[0].path);
    EXPECT_TRUE(Names().empty()) << "left: " << Names().front();

    // Another file given the name meanwhile stays.
    made.createFile = [&](const std::string& path, mode_t mode) {
        const int fd = system.createFile(path, mode);
        std::filesystem::remove(path);
        Put("another's");
        std::filesystem::rename(m_filePath, path);
        paths.push_back(path);
        return fd;
    };
    EXPECT_EQ(DiskRoom::Room, RoomOnDisk(m_dir.string()));
    ASSERT_EQ(2u, paths.size());
    EXPECT_TRUE(std::filesystem::exists(paths[1])) << "another file of the name removed";
}

}  // namespace
