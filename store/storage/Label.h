#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel {

// A string of bytes in 16 bytes: up to 15 bytes live inside the object, longer
// ones on the heap. The tree keeps a node's label in the node when it has up
// to 7 bytes, and in a Label of its own when longer (store/tree/PolygonTree.h): no
// label the capture writes (13 bytes at most) needs the heap.
//
// Layout of raw_: inline, bytes 0..14 hold the text and byte 15 its length;
// on the heap, bytes 0..7 hold the pointer, 8..11 the length, byte 15 kHeapTag.
class Label {
public:
    static constexpr std::size_t kInlineCapacity = 15;
    static constexpr std::size_t kMaxSize = UINT32_MAX;

    Label() noexcept { raw_[kTagByte] = 0; }
    explicit Label(std::string_view text) : Label() { assign(text); }
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;
    ~Label() { release(); }

    // Throws std::length_error for a label of 4 GiB or more.
    void assign(std::string_view text);

    std::string_view view() const noexcept
    {
        if (isInline())
            return {reinterpret_cast<const char*>(raw_), raw_[kTagByte]};
        return {heapData(), heapSize()};
    }
    std::string str() const { return std::string(view()); }
    std::size_t size() const noexcept { return isInline() ? raw_[kTagByte] : heapSize(); }
    bool empty() const noexcept { return size() == 0; }

private:
    static constexpr std::size_t kTagByte = 15;
    static constexpr unsigned char kHeapTag = 0xFF;

    bool isInline() const noexcept { return raw_[kTagByte] != kHeapTag; }
    char* heapData() const noexcept
    {
        char* data;
        std::memcpy(&data, raw_, sizeof data);
        return data;
    }
    std::uint32_t heapSize() const noexcept
    {
        std::uint32_t size;
        std::memcpy(&size, raw_ + 8, sizeof size);
        return size;
    }
    void release() noexcept;

    alignas(8) unsigned char raw_[16];
};

static_assert(sizeof(Label) == 16);

} // namespace quorvel
