#pragma once
// Replacing a whole file so that a crash or a full disk never leaves it half
// written: the bytes go to a temporary file in the same folder, are flushed
// to the disk, and the temporary file is renamed over the original.
#include <string_view>
#include <sys/types.h>

#include "CString.h"

// False when any step fails; the original file is then unchanged. A new file
// gets newFileMode, an existing one keeps its permissions.
bool ReplaceFile(const CString& file, std::string_view bytes, mode_t newFileMode = 0644);
