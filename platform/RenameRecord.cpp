#include "RenameRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "Log.h"
#include "RecordLine.h"

namespace {

// A line's body: the way ('N' a second name, 'C' a copy), a space, the
// origin, the old name, '/', the new name (file names in the folder, which
// hold no '/').
constexpr char kSecondName = 'N';
constexpr char kCopy = 'C';
constexpr char kBetweenNames = '/';
constexpr std::string_view kRecordName = "renames-begun.lst";
// The program folder's lock: no rename of the program's ever names it.
constexpr std::string_view kLockName = "kolm.lock";

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What a line may name, as it is written and as it is read: two different
// plain names of the folder (a name with a NUL would name less than it
// says), neither the record nor the lock.
bool MayName(std::string_view from, std::string_view to)
{
    const auto plain = [](std::string_view name) {
        return !name.empty() && name != "." && name != ".." &&
               name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && name != kRecordName &&
               name != kLockName;
    };
    return plain(from) && plain(to) && from != to;
}

}  // namespace

void BegunRename::LookAgain()
{
    fromStill = IsStill(from, origin, S_IFREG);
    kept = copy ? IsFile(to) : IsStill(to, origin, S_IFREG);
}

RenameRecord::RenameRecord(const std::string& folder) : m_folder(folder), m_path(folder + std::string(kRecordName)) {}

bool RenameRecord::Begin(const std::string& from, const std::string& to, const ReplaceFileCalls& calls, Way way) const
{
    if (!from.starts_with(m_folder) || !to.starts_with(m_folder) ||
        !MayName(std::string_view(from).substr(m_folder.size()), std::string_view(to).substr(m_folder.size()))) {
        errno = EINVAL;
        return false;
    }
    const std::optional<FileOrigin> origin = OriginOf(-1, from, S_IFREG);
    if (!origin)
        return false;
    std::string body(1, way == Way::Copy ? kCopy : kSecondName);
    body += ' ';
    AppendOrigin(body, *origin);
    AppendEscaped(body, std::string_view(from).substr(m_folder.size()));
    body += kBetweenNames;
    AppendEscaped(body, std::string_view(to).substr(m_folder.size()));

    const bool made = !IsFile(m_path);
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool recorded = AppendLines(fd, m_path, CheckedLine(body), calls);
    int error = errno;
    ::close(fd);
    // A new record's name is on the disk before the second name counts on it.
    if (recorded && made && !calls.syncFolder(m_folder)) {
        recorded = false;
        error = errno;
    }
    if (!recorded)
        WriteLog(3, u"rename not begun, it could not be recorded: %s", CString::FromUtf8(from));
    errno = error;
    return recorded;
}

std::vector<BegunRename> RenameRecord::Renames() const
{
    std::vector<BegunRename> renames;
    for (const std::string& line : CheckedBodies(m_path)) {
        std::string_view body = line;
        FileOrigin origin;
        if (body.size() < 2 || (body[0] != kSecondName && body[0] != kCopy) || body[1] != ' ')
            continue;
        const bool copy = body[0] == kCopy;
        body.remove_prefix(2);
        if (!TakeOrigin(body, origin))
            continue;
        const std::size_t between = body.find(kBetweenNames);
        if (between == std::string_view::npos)
            continue;
        const std::optional<std::string> from = Unescaped(body.substr(0, between));
        const std::optional<std::string> to = Unescaped(body.substr(between + 1));
        if (!from || !to)
            continue;
        if (!MayName(*from, *to)) {
            WriteLog(3,
                     u"record of renames: a line naming \"%s\" and \"%s\" ignored, no rename of the program's "
                     u"names these: %s",
                     CString::FromUtf8(*from), CString::FromUtf8(*to), CString::FromUtf8(m_path));
            continue;
        }
        BegunRename rename{m_folder + *from, m_folder + *to, copy, origin};
        rename.LookAgain();
        renames.push_back(std::move(rename));
    }
    return renames;
}

void RenameRecord::EndWhenDone(const ReplaceFileCalls& calls) const
{
    // A clean-up: the caller tells what failed before it.
    const int error = errno;
    const std::vector<BegunRename> renames = Renames();
    if (IsFile(m_path) &&
        std::none_of(renames.begin(), renames.end(), [](const BegunRename& rename) { return rename.CutShort(); })) {
        calls.remove(m_path);
        if (!calls.syncFolder(m_folder))
            WriteLog(2, u"record of renames removed, but the folder could not be flushed to the disk: %s",
                     CString::FromUtf8(m_path));
    }
    errno = error;
}
