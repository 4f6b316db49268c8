#pragma once

#include "store/Failure.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel {

// A read-only view of bytes with checked little-endian reads, for the picture
// readers. Every read is checked against the view; a read past its end fails
// with "Stream read error", as reading past the end of a file does. Readers
// check has() first wherever a short input means something else.
class ByteView {
public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}
    explicit ByteView(std::span<const std::uint8_t> bytes) noexcept : data_(bytes.data()), size_(bytes.size()) {}
    explicit ByteView(const std::vector<std::uint8_t>& bytes) noexcept : data_(bytes.data()), size_(bytes.size()) {}

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const std::uint8_t* data() const noexcept { return data_; }

    // Whether count bytes from offset lie inside the view (no overflow).
    bool has(std::size_t offset, std::size_t count) const noexcept
    {
        return offset <= size_ && count <= size_ - offset;
    }

    std::uint8_t u8(std::size_t offset) const
    {
        require(offset, 1);
        return data_[offset];
    }
    std::uint16_t u16(std::size_t offset) const
    {
        require(offset, 2);
        return static_cast<std::uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    std::uint32_t u32(std::size_t offset) const
    {
        require(offset, 4);
        return std::uint32_t{data_[offset]} | std::uint32_t{data_[offset + 1]} << 8
            | std::uint32_t{data_[offset + 2]} << 16 | std::uint32_t{data_[offset + 3]} << 24;
    }
    std::int16_t i16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

    // The bytes [offset, offset + count).
    ByteView sub(std::size_t offset, std::size_t count) const
    {
        require(offset, count);
        return {data_ + offset, count};
    }
    // The bytes from offset to the end.
    ByteView from(std::size_t offset) const
    {
        require(offset, 0);
        return {data_ + offset, size_ - offset};
    }

private:
    void require(std::size_t offset, std::size_t count) const
    {
        if (!has(offset, count))
            throw Failure("Stream read error");
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace quorvel
