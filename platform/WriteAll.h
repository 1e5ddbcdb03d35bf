#pragma once
// Writing a whole buffer, or a whole file's data, to a file descriptor.
#include <sys/types.h>

#include <cstddef>

// Writes all size bytes, retrying interrupted and partial writes. False on an
// error, with errno telling which (EIO when the descriptor takes no bytes).
bool WriteAll(int fd, const void* data, std::size_t size);
// Copies the file `from` whole into the empty file `to`: its size, and of its
// bytes only the data, so that the copy costs no more room than that. What
// the file system tells as holes of `from` is not read, and blocks of zeros
// stay holes in `to` (where a file system cannot tell holes, all of `from` is
// read). What lies past the size it had (a file that grew, or one whose size
// tells nothing) is copied too. False on an error of either, with errno
// telling which.
bool CopyAll(int from, int to);
// Where the file's data goes on from `from` on (its holes skipped), up to
// `size`: `size` when there is none, `from` where the file system cannot tell.
off_t NextData(int fd, off_t from, off_t size);
// Where that data ends: the next hole, or `size`.
off_t DataEnd(int fd, off_t from, off_t size);
