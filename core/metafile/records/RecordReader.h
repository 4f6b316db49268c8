#pragma once

#include "core/raster/ByteView.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

// The bytes of one record. Every read is checked against the record alone: a
// read past its end gives 0 and marks the record short, so a handler reads its
// fields and then skips the record if short() says one of them was not there.
class RecordView {
public:
    RecordView() = default;
    explicit RecordView(ByteView bytes) noexcept : bytes_(bytes) {}

    std::size_t size() const noexcept { return bytes_.size(); }
    bool has(std::size_t offset, std::size_t count) const noexcept { return bytes_.has(offset, count); }
    // Whether count items of itemSize bytes from offset lie inside, without
    // overflow; marks the record short when not.
    bool hasItems(std::size_t offset, std::uint64_t count, std::size_t itemSize) const noexcept
    {
        if (itemSize != 0 && count > (bytes_.size() / itemSize) + 1) {
            short_ = true;
            return false;
        }
        return require(offset, static_cast<std::size_t>(count) * itemSize);
    }
    bool isShort() const noexcept { return short_; }

    std::uint8_t u8(std::size_t offset) const noexcept { return require(offset, 1) ? bytes_.u8(offset) : 0; }
    std::uint16_t u16(std::size_t offset) const noexcept { return require(offset, 2) ? bytes_.u16(offset) : 0; }
    std::uint32_t u32(std::size_t offset) const noexcept { return require(offset, 4) ? bytes_.u32(offset) : 0; }
    std::int16_t i16(std::size_t offset) const noexcept { return static_cast<std::int16_t>(u16(offset)); }
    std::int32_t i32(std::size_t offset) const noexcept { return static_cast<std::int32_t>(u32(offset)); }
    float f32(std::size_t offset) const noexcept;
    // The bytes [offset, offset + count), or an empty view (and a short record).
    ByteView bytes(std::size_t offset, std::size_t count) const noexcept
    {
        return require(offset, count) ? ByteView(bytes_.data() + offset, count) : ByteView();
    }
    // The whole record.
    ByteView all() const noexcept { return bytes_; }

private:
    bool require(std::size_t offset, std::size_t count) const noexcept
    {
        if (bytes_.has(offset, count))
            return true;
        short_ = true;
        return false;
    }

    ByteView bytes_;
    mutable bool short_ = false;
};

// One record of an enhanced metafile: its type, and its bytes from the start of
// the record (type and size included), as the record's offsets count.
struct EmfRecord {
    std::uint32_t type = 0;
    RecordView view;
};

// Walks the records of an enhanced metafile. A record is at least 8 bytes, a
// multiple of 4 and inside the metafile; the first that is not ends the walk,
// since nothing after it can be found.
class EmfRecordReader {
public:
    EmfRecordReader(ByteView bytes, std::size_t start, std::size_t end) noexcept
        : bytes_(bytes), offset_(start), end_(end < bytes.size() ? end : bytes.size())
    {
    }
    std::optional<EmfRecord> next() noexcept;

private:
    ByteView bytes_;
    std::size_t offset_;
    std::size_t end_;
};

// One record of a Windows metafile: its function number, and its parameters
// (the bytes after the 6-byte size and function).
struct WmfRecord {
    std::uint16_t function = 0;
    // The record's size in 16-bit words, as written.
    std::uint32_t words = 0;
    RecordView params;
};

// Walks the records of a Windows metafile. A record is at least 3 words and
// inside the metafile; the first that is not ends the walk.
class WmfRecordReader {
public:
    WmfRecordReader(ByteView bytes, std::size_t start, std::size_t end) noexcept
        : bytes_(bytes), offset_(start), end_(end < bytes.size() ? end : bytes.size())
    {
    }
    std::optional<WmfRecord> next() noexcept;

private:
    ByteView bytes_;
    std::size_t offset_;
    std::size_t end_;
};

} // namespace quorvel
