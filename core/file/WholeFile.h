#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The bytes of the regular file at path, as many as it holds when opened
// (fewer when it shrinks meanwhile, never more when it grows): how the program
// reads its pictures, and its polygon files by readPlainFileForOnePass. Fails with "Cannot open file <path>"
// when it cannot be opened and for anything but a regular file (a folder, a
// pipe, a device: these have no size and may never end), with "Not enough
// memory to read file <path>" when the bytes do not fit, and with "Stream read
// error" when a read fails.
std::vector<std::uint8_t> readPlainFile(const std::string& path);

// A file's bytes for a reader that goes through them once, from the front:
// the memory of those it has passed can go back to the system before it is
// done, so that a large file and what is made of it need not both be whole in
// memory. The bytes are mapped from the system directly rather than taken from
// the heap, whose allocator, once given back a block this large, would keep
// later large blocks on the heap instead of returning them when freed; from
// 2 MiB on, in whole 2 MiB units that huge pages back where the system offers
// them.
class OnePassBytes {
public:
    // Fails with std::bad_alloc when size bytes cannot be had.
    explicit OnePassBytes(std::size_t size);
    ~OnePassBytes();
    OnePassBytes(OnePassBytes&& other) noexcept;
    OnePassBytes& operator=(OnePassBytes&&) = delete;
    OnePassBytes(const OnePassBytes&) = delete;
    OnePassBytes& operator=(const OnePassBytes&) = delete;

    char* data() noexcept { return bytes_; }
    std::string_view view() const noexcept { return {bytes_, size_}; }
    // Keeps only the first size bytes.
    void shrink(std::size_t size) noexcept { size_ = std::min(size, size_); }
    // The memory before byte end goes back to the system, in whole 2 MiB
    // units: those bytes must not be read again.
    void releaseBefore(std::size_t end) noexcept;

private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;   // bytes mapped from bytes_ on
    std::size_t released_ = 0; // bytes at the start no longer mapped
};

// The bytes and failures of readPlainFile, as OnePassBytes.
OnePassBytes readPlainFileForOnePass(const std::string& path);

} // namespace quorvel
