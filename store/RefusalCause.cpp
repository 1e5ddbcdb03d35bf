/*
 * Turns what a failed step left behind (an errno, a disk's answer or a lock's refusal) into one
 * RefusalCause, and a cause into the words that end a log line. The disk and lock functions pass
 * some cases to the errno mapping, so that the same error gets the same kind and detail whichever
 * way it arrives. No state is kept between calls.
 */
#include "store/RefusalCause.h"

#include <cstring>

#include "platform/DiskRoom.h"
#include "platform/Format.h"
#include "platform/ModulePath.h"
#include "platform/ProgramFolderLock.h"
#include "platform/ReplaceFile.h"

RefusalCause RefusalOf(int error, const std::string& folder)
{
    switch (error) {
    case ENOSPC:
        // The same error for the last block and for the last inode: the
        // disk tells which, and the operator frees room otherwise for each.
        return RoomOnDisk(folder.empty() ? GetProgramFolder().ToUtf8() : folder) == DiskRoom::NoInode
                   ? RefusalCause(RefusalCause::NoRoom, RefusalCause::NoInode)
                   : RefusalCause::NoRoom;
    // A quota can run out while the disk has room, so the disk is not asked and the detail stays
    // Plain.
    case EDQUOT:
        return RefusalCause::NoRoom;
    case EROFS:
        return RefusalCause(RefusalCause::NotWritable, RefusalCause::ReadOnlyDisk);
    case EACCES:
    case EPERM:
        return RefusalCause::NotWritable;
    case EOPNOTSUPP:
        return RefusalCause::NoSecondNames;
    default:
        return RefusalCause(RefusalCause::Failed, error);
    }
}

RefusalCause RefusalOfDisk(DiskRoom room)
{
    switch (room) {
    case DiskRoom::ReadOnly:
        return RefusalOf(EROFS);
    case DiskRoom::NoInode:
        return RefusalCause(RefusalCause::NoRoom, RefusalCause::NoInode);
    case DiskRoom::NoBlock:
        return RefusalCause::NoRoom;
    // The result is Failed with error 0: SeparateTestFile::Write takes that kind as no answer and
    // keeps the cause it had.
    case DiskRoom::Room:
    case DiskRoom::CannotSay:
        break;
    }
    return RefusalCause::Failed;
}

RefusalCause RefusalOf(const ProgramFolderLock& lock)
{
    const ProgramFolderLock::Refusal& refusal = lock.Unlockable();
    switch (refusal.step) {
    case ProgramFolderLock::Refusal::LinkToNothing:
        return RefusalCause::DanglingLink;
    case ProgramFolderLock::Refusal::NotAFile:
        return RefusalCause::NotAFile;
    case ProgramFolderLock::Refusal::Lock:
        return RefusalCause(RefusalCause::NoLocks, refusal.error);
    case ProgramFolderLock::Refusal::Open:
        // Taken out before the errno mapping, which would make it a plain Failed with a number.
        if (refusal.error == ELOOP)
            return RefusalCause::LinkLoop;
        // The lock file's own folder is passed on, so that ENOSPC asks the disk that file lies on.
        return RefusalOf(refusal.error, FolderOfPath(lock.File()));
    case ProgramFolderLock::Refusal::None:
        break;
    }
    return RefusalCause::Failed;
}

CString RefusalLogText(const RefusalCause& cause)
{
    switch (cause.kind) {
    case RefusalCause::NoRoom:
        return cause.detail == RefusalCause::NoInode ? u" (no room for a new file on the disk: no free inode)"
                                                     : u" (no room on the disk)";
    case RefusalCause::KeepsChanging:
        return u" (changed by another program meanwhile)";
    case RefusalCause::InUse:
        return u" (in use by another program)";
    case RefusalCause::NotWritable:
        return cause.detail == RefusalCause::ReadOnlyDisk ? u" (the disk is read-only)"
                                                          : u" (not writable by the program)";
    case RefusalCause::NoSecondNames:
        return u" (the file system gives no second names and takes no rename flags)";
    // The constructor keeps a number only for NoLocks and Failed; the three link and file kinds
    // hold 0 and so give an empty text below.
    case RefusalCause::LinkLoop:
    case RefusalCause::DanglingLink:
    case RefusalCause::NotAFile:
    case RefusalCause::NoLocks:
    case RefusalCause::Failed:
        break;
    }
    if (cause.error == 0)
        return CString();
    char text[128];
    // The returned pointer is used, not the buffer: GNU strerror_r may leave the buffer untouched.
    // Failed with EIO gives " (Input/output error)".
    return FormatText(u" (%s)", CString::FromUtf8(strerror_r(cause.error, text, sizeof text)));
}
