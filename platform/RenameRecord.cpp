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

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

RenameRecord::RenameRecord(const std::string& folder) : m_folder(folder), m_path(folder + "renames-begun.lst") {}

bool RenameRecord::Begin(const std::string& from, const std::string& to, const ReplaceFileCalls& calls, Way way) const
{
    const auto inFolder = [this](const std::string& path) {
        return path.size() > m_folder.size() && path.starts_with(m_folder) &&
               path.find('/', m_folder.size()) == std::string::npos;
    };
    if (!inFolder(from) || !inFolder(to)) {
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
        if (!from || !to || from->empty() || to->empty())
            continue;
        BegunRename rename{m_folder + *from, m_folder + *to, copy};
        rename.fromStill = IsStill(rename.from, origin, S_IFREG);
        rename.kept = copy ? IsFile(rename.to) : IsStill(rename.to, origin, S_IFREG);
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
