#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

namespace quorvel {

// Where a writer's bytes go: sink gets them in pieces of 64 KiB, the last one
// shorter at finish(), so that a large output file needs no more memory than
// a piece. Also an output stream for RapidJSON's writers (Ch, Put, Flush).
class OutputPieces {
public:
    using Sink = std::function<void(std::string_view)>;
    using Ch = char;

    explicit OutputPieces(Sink sink) : sink_(std::move(sink)) {}
    OutputPieces(const OutputPieces&) = delete;
    OutputPieces& operator=(const OutputPieces&) = delete;

    void Put(char byte)
    {
        buffer_[used_++] = byte;
        if (used_ == buffer_.size())
            flushPiece();
    }
    void write(std::string_view bytes)
    {
        for (const char byte : bytes)
            Put(byte);
    }
    // RapidJSON flushes at the end of each document; pieces go only when full
    // or at finish().
    void Flush() {}
    // Hands over what is left. The writer calls it once, after its last byte.
    void finish() { flushPiece(); }

private:
    void flushPiece()
    {
        if (used_ > 0)
            sink_({buffer_.data(), used_});
        used_ = 0;
    }

    Sink sink_;
    std::array<char, 64 * 1024> buffer_{};
    std::size_t used_ = 0;
};

} // namespace quorvel
