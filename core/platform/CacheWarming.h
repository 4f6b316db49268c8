#pragma once

#include <cstddef>

namespace quorvel {

// Reads a block into the processor's cache in one sweep, front to back, which
// the processor runs far ahead of. The redraw's band drawer calls it before it
// draws a band: its polygons then find their pixels in the cache instead of
// waiting on memory at the first touch of each line of 64 bytes, one at a
// time in no order. Over 100,000 scattered polygons on 12 megapixels the redraw
// takes about a fifth less time with it (bench_plg's Redraw_scattered, paired
// runs with and without it on a busy machine: 40-44 ms against 50-54 ms;
// prefetch hints per polygon did less).
void warmCache(const void* data, std::size_t bytes) noexcept;

} // namespace quorvel
