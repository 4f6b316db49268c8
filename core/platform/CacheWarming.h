#pragma once

#include <cstddef>

namespace quorvel {

// Reads a block into the processor's cache in one sweep, front to back, which
// the processor runs far ahead of. The redraw's band drawer (core/redraw's
// PolygonBatch), its only user, calls it before it draws a band: its polygons
// then find their pixels in the cache instead of waiting on memory at the
// first touch of each line of 64 bytes, one at a time in no order. Over
// 100,000 scattered polygons on 12 megapixels the redraw takes about a sixth
// less time with it (bench_plg's Redraw_scattered, 7 paired runs with and
// without it on a busy machine: medians 30.3 ms against 35.5 ms, ratio of the
// pairs 1.21, at least 1.15); with the polygons stored row by row
// (Redraw_inRows) it neither gains nor costs. Prefetch hints per polygon did
// less.
void warmCache(const void* data, std::size_t bytes) noexcept;

} // namespace quorvel
