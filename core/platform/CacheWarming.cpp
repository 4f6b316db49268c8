#include "core/platform/CacheWarming.h"

namespace quorvel {

void warmCache(const void* data, std::size_t bytes) noexcept
{
    // Volatile reads, so that the compiler keeps every one of them.
    const volatile unsigned char* at = static_cast<const volatile unsigned char*>(data);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        (void)at[offset];
}

} // namespace quorvel
