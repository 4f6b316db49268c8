#include "store/storage/Label.h"

#include <stdexcept>

namespace quorvel {

void Label::assign(std::string_view text)
{
    if (text.size() > kMaxSize)
        throw std::length_error("label too long");
    // Build the new contents before releasing the old ones: text may point into this label.
    unsigned char next[16] = {};
    if (text.size() <= kInlineCapacity) {
        std::memcpy(next, text.data(), text.size());
        next[kTagByte] = static_cast<unsigned char>(text.size());
    } else {
        char* data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        const auto size = static_cast<std::uint32_t>(text.size());
        std::memcpy(next, &data, sizeof data);
        std::memcpy(next + 8, &size, sizeof size);
        next[kTagByte] = kHeapTag;
    }
    release();
    std::memcpy(raw_, next, sizeof raw_);
}

void Label::release() noexcept
{
    if (!isInline())
        delete[] heapData();
    raw_[kTagByte] = 0;
}

} // namespace quorvel
