#include "platform/DiskRoom.h"

#include <sys/statvfs.h>

#include <atomic>

namespace {

std::atomic<DiskRoomCall> g_call{nullptr};

}  // namespace

bool DiskHasRoom(const std::string& folder)
{
    struct statvfs room {};
    const DiskRoomCall call = g_call.load();
    if ((call != nullptr ? call : &::statvfs)(folder.c_str(), &room) != 0)
        return true;
    // A file system that makes inodes as it needs them counts none (0 in
    // all): that is no want of them.
    const bool noInode = room.f_files > 0 && room.f_favail == 0;
    const bool noBlock = room.f_blocks > 0 && room.f_bavail == 0;
    return !noInode && !noBlock;
}

void SetDiskRoomCall(DiskRoomCall call) { g_call.store(call); }
