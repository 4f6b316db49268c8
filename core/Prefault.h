#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <thread>
#include <vector>

namespace quorvel {

// Has the kernel map fresh blocks of memory on a helper thread while this one
// fills them. A new block of pixels costs the kernel a page fault and a page
// clearing per page on its first write; a 24-megapixel picture and its raster
// are nearly 200 MB of that, a fifth of the time a JPEG takes to open. Here
// that work runs on a second core, front to back through all blocks at once,
// so it stays ahead of a writer that goes through them in step (rows decoded
// into the picture and copied into the raster).
//
// Nothing is written from the helper thread: the kernel populates the pages
// (MADV_POPULATE_WRITE), so the blocks' contents are never touched twice and
// there is no race with the writer. Where the kernel cannot do it the helper
// stops and the writer faults the pages in itself, as without this. The
// destructor waits for the helper, so the blocks must outlive this object.
class Prefault {
public:
    struct Block {
        void* data;
        std::size_t bytes;
    };

    explicit Prefault(std::initializer_list<Block> blocks);
    ~Prefault();
    Prefault(const Prefault&) = delete;
    Prefault& operator=(const Prefault&) = delete;

private:
    void populate() noexcept;

    std::vector<Block> blocks_;
    std::atomic<bool> stop_{false};
    std::thread helper_;
};

} // namespace quorvel
