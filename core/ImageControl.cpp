#include "core/ImageControl.h"

namespace quorvel {

TCanvas& ImageControl::Canvas()
{
    if (!raster_)
        raster_ = std::make_unique<Raster>(width_, height_);
    return raster_->canvas();
}

void ImageControl::assignBitmap(const Raster& bitmap)
{
    raster_ = bitmap.copy();
    if (!raster_->isEmpty()) {
        width_ = raster_->width();
        height_ = raster_->height();
    }
}

} // namespace quorvel
