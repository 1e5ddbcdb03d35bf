#pragma once
// Replacing a whole file so that neither a crash nor a power cut leaves it half
// written or gone: the content goes to a temporary file in the same folder,
// which is flushed to the disk and renamed over the original; then the folder
// is flushed, so that the rename itself is on the disk when this returns.
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "CString.h"

// The file-system calls a replacement makes, in this order; tests put in
// failing ones.
struct ReplaceFileCalls {
    // Creates and opens a new file from a mkstemp template ("XXXXXX" at its
    // end, replaced by the name made) with the given permissions; its
    // descriptor, or -1.
    std::function<int(std::string& pathTemplate, mode_t mode)> createTemp;
    std::function<bool(int fd)> syncFile;
    std::function<bool(int fd)> closeFile;
    std::function<bool(const std::string& from, const std::string& to)> rename;
    std::function<bool(const std::string& folder)> syncFolder;
    std::function<void(const std::string& path)> remove;
};

const ReplaceFileCalls& SystemReplaceFileCalls();

// Writes the new content into the temporary file, open for writing as `fd`
// (at `tempPath`, for writers that open files by name); false when it failed.
using ReplaceFileWriter = std::function<bool(int fd, const std::string& tempPath)>;

// False when any step fails. A failure before the rename leaves the original
// file unchanged and no temporary file behind; after it (the folder cannot be
// flushed) the file holds the new content, which may not survive a power cut.
// A new file gets newFileMode, an existing one keeps its permissions.
bool ReplaceFileWith(const CString& file, const ReplaceFileWriter& write, mode_t newFileMode = 0644,
                     const ReplaceFileCalls& calls = SystemReplaceFileCalls());
bool ReplaceFile(const CString& file, std::string_view bytes, mode_t newFileMode = 0644);
// Replaces the file with a copy of `source`.
bool ReplaceFileWithCopy(const CString& file, const CString& source);

// Flushes the entries of the folder holding `path` (a new name, a rename or a
// delete there) to the disk. True also where the file system cannot flush a
// folder (it keeps its entries by other means).
bool SyncFolderOf(const CString& path);
