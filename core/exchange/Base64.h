#pragma once

#include <cstddef>
#include <string_view>

namespace quorvel {

class OutputPieces;

// Base64 (RFC 4648, with "=" padding, no line breaks) written as the bytes
// arrive, for data embedded in a text file.
class Base64Writer {
public:
    explicit Base64Writer(OutputPieces& out) : out_(out) {}
    void write(std::string_view bytes);
    // Writes the last group, padded. Once, after the last bytes.
    void finish();

private:
    void writeGroup(std::size_t count);

    OutputPieces& out_;
    unsigned char group_[3] = {};
    std::size_t held_ = 0; // bytes of group_ waiting for the rest of their group
};

} // namespace quorvel
