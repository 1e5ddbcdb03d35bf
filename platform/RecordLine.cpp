/*
 * Turns the identity of a file or folder and its names into text guarded by a checksum, and reads
 * such text back. A body is built with OriginOf, AppendOrigin and AppendEscaped, made a line by
 * CheckedLine and stored by AppendLines; CheckedBodies hands bodies back for TakeOrigin and
 * Unescaped, and IsStill then compares the origin with the disk. No state is kept between calls,
 * so writer and reader agree through the text alone: a change to one needs the same change in the
 * other.
 */
#include "RecordLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fstream>

#include "Log.h"
#include "WriteAll.h"

namespace {

// 64 bits at 4 bits a digit; the width in ChecksumText's format has to match.
constexpr std::size_t kChecksumDigits = 16;
constexpr char kNoBirth = '-';

// FNV-1a, 64 bits.
std::uint64_t Checksum(std::string_view text)
{
    // Both constants belong to the record's format: with another value, lines already on the disk
    // would no longer check.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string ChecksumText(std::string_view body)
{
    char sum[kChecksumDigits + 1];
    std::snprintf(sum, sizeof sum, "%016" PRIx64, Checksum(body));
    return std::string(sum, kChecksumDigits);
}

// The number at the start of `text`, followed by `end`; what follows it is left in `text`.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number, char end)
{
    // from_chars skips no spaces and reports a number too large for the type as an error. `text`
    // changes on success alone: "2049 77 " with end ' ' gives 2049 and leaves "77 ".
    const auto [past, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || past == text.data() + text.size() || *past != end)
        return false;
    text.remove_prefix(std::size_t(past - text.data()) + 1);
    return true;
}

}  // namespace

std::optional<FileOrigin> OriginOf(int fd, const std::string& path, mode_t type)
{
    struct statx st {};
    const int flags = path.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    if (::statx(path.empty() ? fd : AT_FDCWD, path.c_str(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0 ||
        (st.stx_mode & S_IFMT) != type)
        return std::nullopt;
    FileOrigin origin{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino};
    // The mask tells whether the file system supplied a time of birth; without the bit, `born`
    // stays false and the zero times mean nothing.
    if ((st.stx_mask & STATX_BTIME) != 0)
        origin = {origin.device, origin.inode, true, st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    return origin;
}

bool IsStill(const std::string& path, const FileOrigin& origin, mode_t type)
{
    const std::optional<FileOrigin> now = OriginOf(-1, path, type);
    // A name that cannot be looked up counts as changed. Where no birth was recorded, device and
    // inode decide alone.
    return now && now->device == origin.device && now->inode == origin.inode &&
           (!origin.born ||
            (now->born && now->bornSeconds == origin.bornSeconds && now->bornNanoseconds == origin.bornNanoseconds));
}

void AppendOrigin(std::string& body, const FileOrigin& origin)
{
    // The longest text is 20 + 1 + 20 + 1 + 20 + 1 + 10 + 1 = 74 characters and a NUL.
    char fields[80];
    if (origin.born)
        std::snprintf(fields, sizeof fields, "%" PRIu64 " %" PRIu64 " %" PRId64 ".%" PRIu32 " ", origin.device,
                      origin.inode, origin.bornSeconds, origin.bornNanoseconds);
    else
        std::snprintf(fields, sizeof fields, "%" PRIu64 " %" PRIu64 " %c ", origin.device, origin.inode, kNoBirth);
    body += fields;
}

bool TakeOrigin(std::string_view& text, FileOrigin& origin)
{
    if (!TakeNumber(text, origin.device, ' ') || !TakeNumber(text, origin.inode, ' '))
        return false;
    // The space is checked too, because seconds before 1970 also start with '-'. `born` is not
    // reset here, so the caller passes a fresh origin.
    if (text.size() > 1 && text[0] == kNoBirth && text[1] == ' ') {
        text.remove_prefix(2);
        return true;
    }
    origin.born = true;
    // The nanoseconds are a plain count, not a decimal fraction: ".5" is 5 ns, as AppendOrigin
    // writes it without padding.
    return TakeNumber(text, origin.bornSeconds, '.') && TakeNumber(text, origin.bornNanoseconds, ' ');
}

void AppendEscaped(std::string& body, std::string_view path)
{
    for (std::size_t at = 0, next; at < path.size(); at = next + 1) {
        next = path.find_first_of("%\n", at);
        body.append(path.substr(at, next - at));
        if (next == std::string_view::npos)
            break;
        body += path[next] == '%' ? "%25" : "%0A";
    }
}

std::optional<std::string> Unescaped(std::string_view text)
{
    std::string path;
    path.reserve(text.size());
    for (std::size_t at = 0, next; at < text.size(); at = next + 3) {
        next = text.find('%', at);
        path.append(text.substr(at, next - at));
        if (next == std::string_view::npos)
            break;
        // A code cut off at the end of the text comes out shorter than two characters and is
        // refused like an unknown one.
        const std::string_view code = text.substr(next + 1, 2);
        if (code == "25")
            path += '%';
        else if (code == "0A")
            path += '\n';
        else
            return std::nullopt;
    }
    return path;
}

std::string CheckedLine(std::string_view body)
{
    std::string line = ChecksumText(body);
    line.reserve(kChecksumDigits + 2 + body.size());
    return line.append(1, ' ').append(body).append(1, '\n');
}

std::vector<std::string> CheckedBodies(const std::string& path)
{
    std::string text;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Opened at its end, the stream's position is the file's size; a file that cannot be
        // opened gives an empty text and so no bodies.
        text.resize(in ? std::size_t(std::max<std::streamoff>(in.tellg(), 0)) : 0);
        in.seekg(0);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    }
    // What follows the last line feed was cut short.
    std::vector<std::string> bodies;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line = std::string_view(text).substr(start, end - start);
        // The space sits at index 16 and the body starts at 17. A line that fails is skipped by
        // itself, and those after it are still read.
        if (line.size() > kChecksumDigits && line[kChecksumDigits] == ' ' &&
            line.substr(0, kChecksumDigits) == ChecksumText(line.substr(kChecksumDigits + 1)))
            bodies.emplace_back(line.substr(kChecksumDigits + 1));
    }
    return bodies;
}

bool AppendLines(int fd, const std::string& path, std::string_view lines, const ReplaceFileCalls& calls)
{
    struct stat st {};
    // The size before the write is the point to cut back to: if 30 bytes of a line reach a
    // 120-byte record, it returns to 120.
    const bool sized = ::fstat(fd, &st) == 0;
    if (WriteAll(fd, lines.data(), lines.size()) && calls.syncFile(fd))
        return true;
    // Saved because the truncation and the log may overwrite the errno the caller is to see.
    const int error = errno;
    if (sized && ::ftruncate(fd, st.st_size) != 0)
        WriteLog(3, u"record not restored after a failed write: %s", CString::FromUtf8(path));
    errno = error;
    return false;
}
