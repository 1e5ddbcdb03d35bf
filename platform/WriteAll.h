#pragma once
// Writing a whole buffer, or the rest of another file, to a file descriptor.
#include <cstddef>

// Writes all size bytes, retrying interrupted and partial writes. False on an
// error, with errno telling which (EIO when the descriptor takes no bytes).
bool WriteAll(int fd, const void* data, std::size_t size);
// Writes what is left to read of `from` to `to`; false on an error of either.
bool CopyAll(int from, int to);
