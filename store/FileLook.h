#pragma once
// What tells that a file changed between two looks at it: which file its
// path names (device and inode), its size and the time of its last
// modification. A write within one tick of the clock may leave all of them
// as they were; where that matters the bytes are compared as well
// (SameFileBytes).
#include <sys/stat.h>

#include <optional>
#include <string>

struct FileLook {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};  // the time of its last modification (st_mtim)
    bool operator==(const FileLook& other) const;
};

// The look of the file the path names (a link is followed); none when nothing has that name.
std::optional<FileLook> LookAt(const std::string& path);
