#pragma once
// The lines of the records the program keeps of what it made or began on the
// disk (TemporaryRecord, RenameRecord), so that the next start acts only on
// what it recorded, while it is still that very file.
//
// A line: 16 hexadecimal digits of the checksum of what follows the space, a
// space, the line's body, a line feed. A line a power cut tore or damaged is
// never read. Paths in a body are escaped ('%' and line feeds as "%25" and
// "%0A"); what tells a file or folder from another of its name is written
// "<device> <inode> <birth> " (the birth "<seconds>.<nanoseconds>", "-" where
// the file system keeps none).
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ReplaceFile.h"

// What tells a file or folder the program made from another one later given
// its name: an inode is only reused once the file is gone, and then its time
// of birth is another.
struct FileOrigin {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool born = false;  // whether the file system keeps a time of birth
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
};

// Of the file open as `fd` (`path` empty) or at `path`, a link not followed;
// none when it is not of that type.
std::optional<FileOrigin> OriginOf(int fd, const std::string& path, mode_t type);
// Whether `path` is still the file or folder of that origin.
bool IsStill(const std::string& path, const FileOrigin& origin, mode_t type);

void AppendOrigin(std::string& body, const FileOrigin& origin);
// Takes the origin from the start of `text`, leaving what follows it.
bool TakeOrigin(std::string_view& text, FileOrigin& origin);
void AppendEscaped(std::string& body, std::string_view path);
std::optional<std::string> Unescaped(std::string_view text);

// The body as a whole line of a record.
std::string CheckedLine(std::string_view body);
// The bodies of the whole lines of the record at `path` whose checksum
// holds, in order (none when there is no record).
std::vector<std::string> CheckedBodies(const std::string& path);
// Appends the lines to the record open as `fd` (at `path`) and flushes them
// (through `calls.syncFile`); a part of a failed append is cut off, so that it
// cannot join the next line. False, errno set, when they are not on the disk.
bool AppendLines(int fd, const std::string& path, std::string_view lines, const ReplaceFileCalls& calls);
