#include "platform/DiskRoom.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "platform/PendingFile.h"
#include "platform/RecordLine.h"
#include "platform/ReplaceFile.h"
#include "platform/TemporaryRecord.h"

namespace {

constexpr int kNameAttempts = 10;

std::atomic<DiskRoomCall> g_call{nullptr};
std::atomic<const ReplaceFileCalls*> g_fileCalls{nullptr};

// Whether a file can be made in the folder, learnt by making one: recorded
// once it is made, so that a crash before its removal leaves it to the
// next start, and removed while it is still the file made.
DiskRoom MakeOneFile(const std::string& folder)
{
    const ReplaceFileCalls* set = g_fileCalls.load();
    const ReplaceFileCalls& calls = set != nullptr ? *set : SystemReplaceFileCalls();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = TemporaryPathFor("disk-room", folder);
        const int fd = calls.createFile(path, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return errno == ENOSPC || errno == EDQUOT ? DiskRoom::NoInode
                   : errno == EROFS                   ? DiskRoom::ReadOnly
                                                      : DiskRoom::CannotSay;
        const std::optional<FileOrigin> origin = OriginOf(fd, {}, S_IFREG);
        // Unrecorded, it goes at once all the same.
        RecordMadeFile(fd, path, calls);
        if (origin && IsStill(path, *origin, S_IFREG))
            calls.remove(path);
        calls.closeFile(fd);
        return DiskRoom::Room;
    }
    return DiskRoom::CannotSay;
}

}  // namespace

DiskRoom RoomOnDisk(const std::string& folder)
{
    struct statvfs room {};
    const DiskRoomCall call = g_call.load();
    if ((call != nullptr ? call : &::statvfs)(folder.c_str(), &room) != 0)
        return DiskRoom::CannotSay;
    if ((room.f_flag & ST_RDONLY) != 0)
        return DiskRoom::ReadOnly;
    if (room.f_blocks > 0 && room.f_bavail == 0)
        return DiskRoom::NoBlock;
    if (room.f_files > 0 && room.f_favail == 0)
        return DiskRoom::NoInode;
    // A file system that makes inodes as it needs them counts none (0 in
    // all): only making a file tells whether one can be made.
    return room.f_files == 0 ? MakeOneFile(folder) : DiskRoom::Room;
}

void SetDiskRoomCall(DiskRoomCall call) { g_call.store(call); }

void SetDiskRoomFileCalls(const ReplaceFileCalls* calls) { g_fileCalls.store(calls); }
