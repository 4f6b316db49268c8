#include "core/metafile/records/RecordReader.h"

#include <cstring>

namespace quorvel {

float RecordView::f32(std::size_t offset) const noexcept
{
    const std::uint32_t bits = u32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<EmfRecord> EmfRecordReader::next() noexcept
{
    if (offset_ > end_ || end_ - offset_ < 8)
        return std::nullopt;
    const std::uint32_t type = bytes_.u32(offset_);
    const std::uint32_t size = bytes_.u32(offset_ + 4);
    if (size < 8 || size % 4 != 0 || size > end_ - offset_) {
        offset_ = end_;
        return std::nullopt;
    }
    EmfRecord record{type, RecordView(bytes_.sub(offset_, size))};
    offset_ += size;
    return record;
}

std::optional<WmfRecord> WmfRecordReader::next() noexcept
{
    if (offset_ > end_ || end_ - offset_ < 6)
        return std::nullopt;
    const std::uint32_t words = bytes_.u32(offset_);
    const std::uint16_t function = bytes_.u16(offset_ + 4);
    if (words < 3 || words > (end_ - offset_) / 2) {
        offset_ = end_;
        return std::nullopt;
    }
    const std::size_t size = std::size_t{words} * 2;
    WmfRecord record{function, words, RecordView(bytes_.sub(offset_ + 6, size - 6))};
    offset_ += size;
    return record;
}

} // namespace quorvel
