/*
 * Collects a file's new content under a temporary name and renames it into place once it is
 * complete. The constructor resolves links, then creates and records the temporary file; Seal
 * flushes and closes it; Replace or PlaceAsNew moves it, and Placed flushes the folders involved.
 * When the rename would cross file systems, the content is copied into a second PendingFile beside
 * the place. A non-empty m_temp means a file is still to be removed, which Drop does, at the
 * latest from the destructor.
 */
#include "PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <random>
#include <utility>

#include "Log.h"
#include "TemporaryRecord.h"
#include "WriteAll.h"

namespace {

constexpr std::string_view kTempEnd = ".kolm-tmp";
// IsReplacementTemporaryName takes names apart by this length and kTempEnd, so names made with
// other values would no longer be recognised.
constexpr std::size_t kRandomChars = 6;
// Room for the name's other parts within a file name's 255 bytes.
constexpr std::size_t kMaxTempBase = 200;
constexpr int kMaxNameAttempts = 100;
// Links followed before giving up, as the system does (ELOOP).
constexpr int kMaxLinks = 40;

constexpr std::string_view kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsNameChar(char c) { return kNameChars.find(c) != std::string_view::npos; }

}  // namespace

// For "/data/a.txt" and no folder this gives a name such as "/data/.a.txt.Xy3abc.kolm-tmp". The
// base is cut to 200 bytes, which keeps the whole name within 1 + 200 + 1 + 6 + 9 = 217.
std::string TemporaryPathFor(const std::string& target, std::string folder)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kNameChars.size() - 1);
    std::string path = folder.empty() ? FolderOfPath(target) : std::move(folder);
    if (path.back() != '/')
        path += '/';
    path += '.';
    path.append(NameOf(target), 0, kMaxTempBase);
    path += '.';
    for (std::size_t i = 0; i < kRandomChars; ++i)
        path += kNameChars[pick(random)];
    path += kTempEnd;
    return path;
}

std::string FinalLinkTarget(std::string path)
{
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat st {};
        // A path that does not exist is returned too, so a dangling link leads to the file being
        // created where it points.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || std::size_t(n) >= target.size())
            return {};
        target.resize(std::size_t(n));
        // A relative link counts from the folder of the link itself, not from the working
        // directory.
        path = target.front() == '/' ? target : FolderOfPath(path) + "/" + target;
    }
    return {};
}

PendingFile::PendingFile(const CString& place, mode_t newFileMode, const ReplaceFileCalls& calls,
                         const CString& tempFolder, Mode mode)
    : m_calls(calls), m_newFileMode(newFileMode), m_mode(mode), m_place(FinalLinkTarget(place.ToUtf8()))
{
    if (m_place.empty())
        return;
    struct stat st {};
    const bool exists = mode == Mode::KeepPlaces && ::stat(m_place.c_str(), &st) == 0;
    const std::string folder = tempFolder.IsEmpty() ? FolderOfPath(m_place) : tempFolder.ToUtf8();
    for (int attempt = 0; attempt < kMaxNameAttempts && m_fd < 0; ++attempt) {
        const std::string temp = TemporaryPathFor(m_place, folder);
        // A file that will take over an existing file's mode starts as 0600, so other users cannot
        // open it before that mode is set below.
        m_fd = m_calls.createFile(temp, exists ? mode_t(0600) : newFileMode);
        if (m_fd >= 0)
            m_temp = temp;
        // EEXIST: another process has the name; it is not recorded, so the
        // next start leaves that file.
        else if (errno != EEXIST)
            return;
    }
    // Recorded before anything is written into it: from here on a crash
    // leaves it to the next start's clean-up. A crash before leaves it empty
    // where it is, as the start cannot tell it from another's.
    if (m_fd >= 0 && !RecordMadeFile(m_fd, m_temp, m_calls)) {
        // Drop closes and removes the file, which can change errno; the caller should see why
        // recording failed.
        const int error = errno;
        Drop();
        errno = error;
    }
    if (m_fd >= 0 && exists && !m_calls.setMode(m_fd, st.st_mode & 07777))
        Drop();
}

PendingFile::~PendingFile() { Drop(); }

bool PendingFile::Seal()
{
    if (!IsOpen())
        return false;
    if (m_sealed)
        return true;
    // The file is closed even when the flush failed, and m_fd is cleared either way so that Drop
    // does not close the descriptor twice.
    const bool synced = m_calls.syncFile(m_fd);
    const bool closed = m_calls.closeFile(m_fd);
    m_fd = -1;
    m_sealed = synced && closed;
    return m_sealed;
}

bool PendingFile::Placed(const std::string& path)
{
    // m_temp is emptied first because the file now has its final name and Drop must not touch the
    // old one. A failed flush is only logged, as the move has already happened.
    if (!SyncFoldersOfMove(std::exchange(m_temp, {}), path, m_calls))
        WriteLog(2, u"saved, but the folder could not be flushed to the disk: %s", CString::FromUtf8(path));
    return true;
}

bool PendingFile::Replace()
{
    if (Seal() && m_calls.rename(m_temp, m_place))
        return Placed(m_place);
    // m_sealed shows that the rename failed rather than the sealing, so errno is the rename's.
    if (IsOpen() && m_sealed && errno == EXDEV)
        return CopyToPlace();
    Drop();
    return false;
}

bool PendingFile::CopyToPlace()
{
    // With no temporary folder given, this one is made in the place's own folder, where its rename
    // need not cross file systems. If the copy fails, its destructor removes it.
    PendingFile beside(CString::FromUtf8(m_place), m_newFileMode, m_calls, CString(), m_mode);
    const int in = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    const bool copied = in >= 0 && beside.IsOpen() && CopyAll(in, beside.Fd());
    if (in >= 0)
        ::close(in);
    Drop();
    return copied && beside.Replace();
}

bool PendingFile::PlaceAsNew(const std::string& path)
{
    if (!Seal())
        return false;
    // Unlike Replace, a failure keeps the sealed file, so the caller can try another path; Seal
    // then returns true at once.
    if (!RenameNoReplace(m_temp, path, m_calls))
        return false;
    return Placed(path);
}

void PendingFile::Drop()
{
    if (m_fd >= 0)
        m_calls.closeFile(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        m_calls.remove(m_temp);
    m_temp.clear();
}

bool IsReplacementTemporaryName(std::string_view name)
{
    // "." name "." six letters or digits ".kolm-tmp", the name not empty.
    const std::size_t fixed = 1 + 1 + kRandomChars + kTempEnd.size();
    if (name.size() <= fixed || name.front() != '.' || !name.ends_with(kTempEnd))
        return false;
    // In ".a.abc123.kolm-tmp", 18 characters long, the random part starts at 18 - 9 - 6 = 3 and
    // the dot before it is at 2.
    const std::string_view random = name.substr(name.size() - kTempEnd.size() - kRandomChars, kRandomChars);
    return name[name.size() - kTempEnd.size() - kRandomChars - 1] == '.' && std::ranges::all_of(random, IsNameChar);
}
