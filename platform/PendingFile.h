#pragma once
// A file's new content written into a temporary file beside its place, then
// flushed to the disk and put in place by one rename, the folder flushed
// after it: a crash or a power cut leaves the old file or the new one, never
// half of one. Destroyed before it was placed, it removes the temporary file.
//
// The place is followed when it is a symbolic link: the file it points to is
// replaced and the link stays a link. A replaced file keeps its permissions;
// a new one gets the mode asked for, less the process's umask, and so does a
// file of the program's own put in the place of another (Mode::New). The temporary
// file's name is the place's name between "." and ".XXXXXX.kolm-tmp" (six
// letters or digits). It is recorded (TemporaryRecord) once it is made,
// before anything is written into it, so that the next start removes what a
// crash or a power cut leaves of it, with SQLite's side files of it, and
// nothing else; a temporary that cannot be recorded is not used.
//
// The temporary file may be made in another folder than the place, one of
// the program's own: a crash then leaves nothing beside the place. Put in
// place, it is on the disk in both folders (each flushed) before that is
// reported. Where that folder lies on another file system, the flushed
// content is brought beside the place as a second pending file.
#include <string>
#include <string_view>
#include <sys/types.h>

#include "CString.h"
#include "ReplaceFile.h"

class PendingFile {
public:
    // The mode of the file placed where a file is: the one it replaces, or
    // the one asked for (a file of the program's own, whatever the other).
    enum class Mode { KeepPlaces, New };
    // `tempFolder`: where the temporary file is made; empty for the place's folder.
    PendingFile(const CString& place, mode_t newFileMode, const ReplaceFileCalls& calls = SystemReplaceFileCalls(),
                const CString& tempFolder = CString(), Mode mode = Mode::KeepPlaces);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Whether the temporary file was made (and is not placed or dropped yet).
    bool IsOpen() const { return !m_temp.empty(); }
    // The open temporary file, until Seal.
    int Fd() const { return m_fd; }
    const std::string& TempPath() const { return m_temp; }
    // The file replaced in the end (links followed).
    const std::string& Place() const { return m_place; }

    // Flushes the content to the disk and closes the file; false when it
    // cannot be flushed.
    bool Seal();
    // Seals and renames over the place, then flushes the folders. False,
    // the temporary file removed, when it could not be put there; true with
    // a warning in the log when only the folder's flush failed.
    bool Replace();
    // Seals and renames to `path` (in the folder of the temporary file) only
    // while no file has that name: false with errno EEXIST when one has, the
    // temporary file kept for another name.
    bool PlaceAsNew(const std::string& path);
    // Removes the temporary file.
    void Drop();

private:
    bool Placed(const std::string& path);
    // Replace from a folder on another file system.
    bool CopyToPlace();

    const ReplaceFileCalls& m_calls;
    const mode_t m_newFileMode;
    const Mode m_mode;
    std::string m_place;
    std::string m_temp;
    int m_fd = -1;
    bool m_sealed = false;
};

// A new temporary name of that form for `target`, its random part filled in,
// in `folder` (beside the target when empty): for a pending file or a private
// folder of the program, to be recorded once it is made.
std::string TemporaryPathFor(const std::string& target, std::string folder = {});
// Whether the file name (no folder) has that form.
bool IsReplacementTemporaryName(std::string_view name);
