#include "core/raster/ImageControl.h"

namespace quorvel {

TCanvas& ImageControl::Canvas()
{
    if (!raster_)
        raster_ = std::make_unique<Raster>(width_, height_);
    return raster_->canvas();
}

void ImageControl::assignBitmap(const Raster& bitmap) { assignBitmap(bitmap.copy()); }

void ImageControl::assignBitmap(std::unique_ptr<Raster> bitmap)
{
    raster_ = std::move(bitmap);
    renewCanvas();
    if (!raster_->isEmpty()) {
        width_ = raster_->width();
        height_ = raster_->height();
    }
}

void ImageControl::renewCanvas()
{
    if (!raster_)
        return;
    ++renewals_;
    TCanvas& canvas = raster_->canvas();
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
    canvas.MoveTo(0, 0);
}

} // namespace quorvel
