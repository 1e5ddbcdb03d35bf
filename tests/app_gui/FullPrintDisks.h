#pragma once
// Full disks as a print to a file meets them, folder by folder. While a
// folder's disk is full:
// - the PDF writer's writes into a temporary file the calls make there fail
//   for want of room (ENOSPC): once made and recorded, the temporary's name
//   leads to the device that is always full ("/dev/full"), while the
//   descriptor the program holds keeps the empty file it made;
// - the disk, asked (RoomOnDisk), has no block free.
// Made roomy again, the folder is as the system's. Every other call goes to
// the refusing calls given (or the system's). One at a time.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/DiskRoom.h"
#include "platform/ReplaceFile.h"
#include "tests/support/FailingFileCalls.h"

class FullPrintDisks {
public:
    explicit FullPrintDisks(const FileCallFailure& refuse = {}) : m_calls(FailingFileCalls(refuse))
    {
        calls = m_calls;
        calls.createFile = [this](const std::string& path, mode_t mode) {
            const int fd = m_calls.createFile(path, mode);
            if (fd >= 0 && IsFull(FolderOfPath(path))) {
                const std::string device = path + ".full";
                if (::symlink("/dev/full", device.c_str()) != 0 || ::rename(device.c_str(), path.c_str()) != 0)
                    ADD_FAILURE() << "no way to the full device at " << path;
            }
            return fd;
        };
        SetDiskRoomCall(&Room);
    }
    ~FullPrintDisks()
    {
        SetDiskRoomCall(nullptr);
        std::lock_guard lock(s_mutex);
        s_full.clear();
    }
    FullPrintDisks(const FullPrintDisks&) = delete;
    FullPrintDisks& operator=(const FullPrintDisks&) = delete;

    void SetFull(const std::string& folder, bool full)
    {
        std::lock_guard lock(s_mutex);
        if (full)
            s_full.insert(WithoutEndSlash(folder));
        else
            s_full.erase(WithoutEndSlash(folder));
    }

    // The calls for the print's file; they must not outlive this.
    ReplaceFileCalls calls;

private:
    static std::string WithoutEndSlash(std::string folder)
    {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    static bool IsFull(const std::string& folder)
    {
        std::lock_guard lock(s_mutex);
        return s_full.contains(WithoutEndSlash(folder));
    }
    static int Room(const char* folder, struct statvfs* room)
    {
        const int result = ::statvfs(folder, room);
        if (result == 0 && IsFull(folder))
            room->f_bfree = room->f_bavail = 0;
        return result;
    }

    const ReplaceFileCalls m_calls;
    static inline std::mutex s_mutex;
    static inline std::set<std::string> s_full;
};
