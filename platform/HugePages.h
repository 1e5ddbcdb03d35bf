#pragma once
// Memory hints for large buffers that are filled at once.
#include <cstddef>

// Asks the system to back the whole 2 MiB blocks inside the buffer with huge
// pages, so that filling it takes one page fault per block instead of one per
// 4 KiB page. Only a hint: nothing changes when the system does not follow it.
void AdviseHugePages(void* data, std::size_t bytes);
