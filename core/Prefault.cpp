#include "core/Prefault.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace quorvel {

namespace {

// One huge page: the unit the kernel maps a large block in, when it can.
constexpr std::size_t kStep = std::size_t{2} << 20;

} // namespace

Prefault::Prefault(std::initializer_list<Block> blocks) : blocks_(blocks)
{
#ifdef MADV_POPULATE_WRITE
    try {
        helper_ = std::thread([this] { populate(); });
    } catch (const std::system_error&) {
        // No thread to be had: the writer faults its pages in itself.
    }
#endif
}

Prefault::~Prefault()
{
    stop_.store(true, std::memory_order_relaxed);
    if (helper_.joinable())
        helper_.join();
}

void Prefault::populate() noexcept
{
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // The next address to populate in each block, page-aligned inwards: the
    // partial pages at the ends are left to the writer.
    std::vector<std::uintptr_t> next, end;
    for (const Block& block : blocks_) {
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block.data);
        next.push_back((begin + pageSize - 1) & ~(pageSize - 1));
        end.push_back((begin + block.bytes) & ~(pageSize - 1));
    }
    // A step of each block in turn, so that all of them keep ahead together.
    for (bool more = true; more && !stop_.load(std::memory_order_relaxed);) {
        more = false;
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (next[i] >= end[i])
                continue;
            const std::uintptr_t stepEnd = std::min(end[i], (next[i] + kStep) & ~(kStep - 1));
            if (::madvise(reinterpret_cast<void*>(next[i]), stepEnd - next[i], MADV_POPULATE_WRITE) != 0)
                return; // not supported here, or no memory: leave it to the writer
            next[i] = stepEnd;
            more = true;
        }
    }
#endif
}

} // namespace quorvel
