#include "core/exchange/Base64.h"

#include "core/exchange/OutputPieces.h"

namespace quorvel {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

void Base64Writer::write(std::string_view bytes)
{
    for (const char byte : bytes) {
        group_[held_++] = static_cast<unsigned char>(byte);
        if (held_ == 3)
            writeGroup(3);
    }
}

void Base64Writer::finish()
{
    if (held_ > 0)
        writeGroup(held_);
}

// The group's count bytes (the rest taken as zero) as four digits, those
// beyond the bytes written as "=".
void Base64Writer::writeGroup(std::size_t count)
{
    for (std::size_t i = count; i < 3; ++i)
        group_[i] = 0;
    const unsigned bits = (unsigned{group_[0]} << 16) | (unsigned{group_[1]} << 8) | group_[2];
    for (std::size_t digit = 0; digit < 4; ++digit)
        out_.Put(digit <= count ? kDigits[(bits >> (18 - 6 * digit)) & 0x3F] : '=');
    held_ = 0;
}

} // namespace quorvel
