#pragma once

#include <cstddef>

namespace quorvel {

// The one place the program asks for huge pages: the large blocks it fills
// soon after taking them (a picture's raster, a polygon file's bytes, the
// polygon tree's full blocks) call this.
//
// Asks the kernel to back the 2 MiB-aligned part of a freshly allocated block
// with huge pages. A 24-megapixel picture then takes a few dozen page faults
// instead of tens of thousands, which matters most in virtual machines, where
// each fault is costly: opening a 24-megapixel JPEG and writing it out with
// quorvel-render takes about 0.4 of the time it takes without; drawing a file
// of 100,000 polygons with it (--polygons) takes about a third less with the
// tree's blocks on huge pages, and a third less again with the file's bytes on
// them (whole processes, measured in paired runs of a build with this call
// against one without it; bench/run times the same two renders as
// RenderJpeg24mp and RenderPolygons, against djpeg and cp). Call it before
// the block is first written; failure (no transparent huge pages) changes
// nothing.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
void adviseHugePages(void* data, std::size_t bytes) noexcept;

} // namespace quorvel
