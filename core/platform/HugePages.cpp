#include "core/platform/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace quorvel {

void adviseHugePages(void* data, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t kHugePage = kHugePageBytes;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace quorvel
