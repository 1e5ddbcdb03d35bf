#pragma once
// Writing a whole buffer to a file descriptor.
#include <cstddef>

// Writes all size bytes, retrying interrupted and partial writes. False on an
// error, with errno telling which (EIO when the descriptor takes no bytes).
bool WriteAll(int fd, const void* data, std::size_t size);
