#pragma once

#include <cstddef>

namespace quorvel {

// Asks the kernel to back the 2 MiB-aligned part of a freshly allocated block
// with huge pages. A 24-megapixel picture then takes a few dozen page faults
// instead of tens of thousands, which matters most in virtual machines, where
// each fault is costly: opening a 24-megapixel JPEG and writing it out with
// quorvel-render takes about 0.4 of the time it takes without (whole process,
// paired runs; bench/run's render figures show the open). Call it before the
// block is first written; failure (no transparent huge pages) changes nothing.
void adviseHugePages(void* data, std::size_t bytes) noexcept;

} // namespace quorvel
