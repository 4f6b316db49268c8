#include "core/journal/JournalRecords.h"

#include <boost/crc.hpp>

#include <cstring>

namespace quorvel {

namespace {

void putNumber(std::string& out, std::uint32_t value)
{
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, sizeof bytes);
}

std::uint32_t getNumber(std::string_view bytes) noexcept
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[std::size_t(i)]);
    return value;
}

std::uint32_t checksum(std::string_view bytes) noexcept
{
    boost::crc_32_type crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}

constexpr std::size_t kFrame = 8;

} // namespace

RecordBody& RecordBody::number(std::uint32_t value)
{
    putNumber(bytes_, value);
    return *this;
}

RecordBody& RecordBody::text(std::string_view value)
{
    putNumber(bytes_, std::uint32_t(value.size()));
    bytes_.append(value);
    return *this;
}

void RecordBody::node(std::string_view label, int children)
{
    constexpr std::size_t kShort = 48;
    if (label.size() > kShort) {
        text(label).number(std::uint32_t(children));
        return;
    }
    char fields[kShort + 8];
    const auto length = std::uint32_t(label.size());
    const auto count = std::uint32_t(children);
    for (int i = 0; i < 4; ++i) {
        fields[i] = char(length >> (8 * i));
        fields[4 + label.size() + std::size_t(i)] = char(count >> (8 * i));
    }
    std::memcpy(fields + 4, label.data(), label.size());
    bytes_.append(fields, label.size() + 8);
}

void appendRecord(std::string& out, std::string_view body)
{
    putNumber(out, std::uint32_t(body.size()));
    putNumber(out, checksum(body));
    out.append(body);
}

std::optional<std::uint32_t> FieldReader::number() noexcept
{
    if (rest_.size() < 4)
        return std::nullopt;
    const std::uint32_t value = getNumber(rest_);
    rest_.remove_prefix(4);
    return value;
}

std::optional<std::string_view> FieldReader::text() noexcept
{
    const std::optional<std::uint32_t> length = number();
    if (!length || *length > rest_.size())
        return std::nullopt;
    const std::string_view value = rest_.substr(0, *length);
    rest_.remove_prefix(*length);
    return value;
}

RecordReader::RecordReader(std::string_view journal) noexcept : journal_(journal)
{
    known_ = journal.starts_with(kJournalMagic);
    if (known_)
        at_ = kJournalMagic.size();
}

std::optional<RecordReader::Record> RecordReader::next() noexcept
{
    if (!known_ || journal_.size() - at_ < kFrame)
        return std::nullopt;
    const std::uint32_t length = getNumber(journal_.substr(at_));
    const std::uint32_t sum = getNumber(journal_.substr(at_ + 4));
    if (length == 0 || length > kMaxRecordBody || length > journal_.size() - at_ - kFrame)
        return std::nullopt;
    const std::string_view body = journal_.substr(at_ + kFrame, length);
    if (checksum(body) != sum)
        return std::nullopt;
    at_ += kFrame + length;
    return Record{RecordKind(std::uint8_t(body[0])), body.substr(1)};
}

} // namespace quorvel
