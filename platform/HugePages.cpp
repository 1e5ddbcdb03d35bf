/*
 * Narrows a buffer to its whole 2 MiB blocks and advises the kernel on those alone.
 */
#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseHugePages(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t(1) << 21;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down: 1 MiB to 5 MiB becomes 2 MiB to 4 MiB.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (data == nullptr || last <= first)
        return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
