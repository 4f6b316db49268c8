#pragma once

#include "core/raster/Graphic.h"

#include <cstdint>
#include <memory>

namespace quorvel {

// The picture holder behind SourcePicture: nothing, or one picture of one kind.
// Its size is its picture's, 0 x 0 while it holds nothing.
class TPicture {
public:
    bool empty() const noexcept { return !graphic_; }
    std::int32_t width() const { return graphic_ ? graphic_->width() : 0; }
    std::int32_t height() const { return graphic_ ? graphic_->height() : 0; }
    Graphic* graphic() const noexcept { return graphic_.get(); }
    void assign(std::unique_ptr<Graphic> graphic) noexcept
    {
        graphic_ = std::move(graphic);
        ++generation_;
    }
    // Changes with every assign, so that a painting can tell whether the
    // picture it was painted from is still the one held.
    std::uint64_t generation() const noexcept { return generation_; }

private:
    std::unique_ptr<Graphic> graphic_;
    std::uint64_t generation_ = 0;
};

} // namespace quorvel
