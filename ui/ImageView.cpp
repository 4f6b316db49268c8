#include "ui/ImageView.h"

#include "core/raster/ImageControl.h"
#include "core/raster/Raster.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>

namespace quorvel {
namespace {

// How long the picture and the view must stay still before the averaged view
// of a zoomed-out picture is made.
constexpr int kSettleMilliseconds = 100;
// Zoomed out this far or further, the averaged view comes from the reduced copy.
constexpr double kReducedZoom = 1.0 / ReducedPicture::kFactor;
// The raster rows the reduced copy takes in at a time while the window is
// idle: a few milliseconds' work even for a picture 30,000 pixels wide.
constexpr std::int32_t kReducedRowsAtATime = 64;
// A picture this large gets its reduced copy made as soon as it shows, so that
// it is ready by the time the user has zoomed far out: for 600 megapixels the
// copy takes over a second of idle work.
constexpr std::int64_t kEarlyReducedPixels = std::int64_t{16} << 20;

int floorToInt(double value) { return static_cast<int>(std::floor(value)); }
int ceilToInt(double value) { return static_cast<int>(std::ceil(value)); }

// The part of image inside rect, sharing its pixels.
QImage imagePart(const QImage& image, const QRect& rect)
{
    const uchar* first = image.constBits() + qsizetype(rect.y()) * image.bytesPerLine() + qsizetype(rect.x()) * 4;
    return QImage(first, rect.width(), rect.height(), image.bytesPerLine(), image.format());
}

} // namespace

ImageView::ImageView(ImageControl& control, QWidget* parent) : QWidget(parent), control_(control)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &ImageView::makeSmoothView);
    connect(&reducing_, &QTimer::timeout, this, &ImageView::makeMoreOfReducedCopy);
    syncWithControl();
}

void ImageView::syncWithControl()
{
    Raster* raster = control_.raster();
    // Compared by its pixels, not by the raster object: a new raster may come
    // to live where an old one was freed.
    const Pixel* pixels = raster != nullptr ? raster->pixels() : nullptr;
    const QSize rasterSize = raster != nullptr ? QSize(raster->width(), raster->height()) : QSize();
    if (pixels != wrapped_ || rasterSize != wrappedSize_) {
        wrapped_ = pixels;
        wrappedSize_ = rasterSize;
        // RGB32 is the raster's own 0xFFRRGGBB layout: no copy is made. The
        // view only reads, so the image wraps the pixels read-only.
        if (raster != nullptr && !raster->isEmpty())
            image_ = QImage(reinterpret_cast<const uchar*>(raster->pixels()), raster->width(), raster->height(),
                            qsizetype(raster->width()) * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
        else
            image_ = QImage();
    }
    if (reduced_ && !reduced_->isCopyOf(raster)) {
        reduced_.reset();
        reducing_.stop();
    }
    if (reduced_) {
        // What the handler drew, averaged again where the copy is made.
        raster->changes().take([this](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
            reduced_->redo(left, top, right, bottom);
        });
    } else if (zoom_ < 1 || std::int64_t{wrappedSize_.width()} * wrappedSize_.height() >= kEarlyReducedPixels) {
        startReducedCopy();
    }
    // A handler may have drawn anywhere.
    ++content_;
    const QSize size = zoomedSize();
    if (this->size() != size)
        resize(size);
    update();
}

QSize ImageView::zoomedSize() const
{
    if (zoom_ == 1)
        return {control_.width(), control_.height()};
    return {std::max(1, ceilToInt(control_.width() * zoom_)), std::max(1, ceilToInt(control_.height() * zoom_))};
}

void ImageView::setZoom(double zoom)
{
    if (zoom == zoom_ || !(zoom > 0))
        return;
    zoom_ = zoom;
    if (zoom_ < 1)
        startReducedCopy();
    resize(zoomedSize());
    update();
}

QPoint ImageView::pictureAt(QPointF position) const
{
    return {floorToInt(position.x() / zoom_), floorToInt(position.y() / zoom_)};
}

bool ImageView::smoothViewCovers(const QRect& area) const
{
    return smooth_.zoom == zoom_ && smooth_.content == content_ && smooth_.madeFor.contains(area);
}

bool ImageView::smoothViewReady() const
{
    return zoom_ >= 1 || image_.isNull() || smoothViewCovers(visibleRegion().boundingRect());
}

void ImageView::startReducedCopy()
{
    Raster* raster = control_.raster();
    if (reduced_ || image_.isNull() || raster == nullptr)
        return;
    try {
        // Changes before now are in the copy as it is made.
        raster->changes().take([](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {});
        reduced_ = std::make_unique<ReducedPicture>(*raster);
    } catch (const std::bad_alloc&) {
        // Without it the averaged view far out is made from the raster.
        return;
    }
    reducing_.start(0);
}

void ImageView::makeMoreOfReducedCopy()
{
    if (!reduced_ || reduced_->makeMore(kReducedRowsAtATime)) {
        reducing_.stop();
        if (!smoothViewReady())
            settle_.start();
    }
}

void ImageView::endMouseHold()
{
    holding_ = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void ImageView::paintEvent(QPaintEvent* event)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    if (zoom_ == 1) {
        const QRect area = event->rect() & image_.rect();
        painter.drawImage(area, image_, area);
    } else {
        paintScaled(painter, event->rect());
    }
    if (overlay_) {
        painter.setClipRect(event->rect());
        overlay_(painter);
    }
}

void ImageView::paintScaled(QPainter& painter, const QRect& area)
{
    if (zoom_ < 1 && smoothViewCovers(area)) {
        // Beyond the averaged pixels lies only the last fraction of a pixel
        // past the picture's edge.
        const QRect part = area & smooth_.area;
        painter.drawImage(part, smooth_.image, part.translated(-smooth_.area.topLeft()));
        return;
    }
    // The whole picture pixels the area shows, drawn as zoom x zoom squares
    // (or every n-th of them), without smoothing.
    const QRect source = QRect(QPoint(floorToInt(area.left() / zoom_), floorToInt(area.top() / zoom_)),
                               QPoint(floorToInt((area.right() + 1) / zoom_), floorToInt((area.bottom() + 1) / zoom_)))
        & image_.rect();
    if (source.isEmpty())
        return;
    const QRectF target(source.x() * zoom_, source.y() * zoom_, source.width() * zoom_, source.height() * zoom_);
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image_, QRectF(source));
    if (zoom_ < 1)
        settle_.start();
}

void ImageView::makeSmoothView()
{
    const QRect visible = visibleRegion().boundingRect();
    if (zoom_ >= 1 || image_.isNull() || visible.isEmpty() || smoothViewReady())
        return;
    // The picture pixels under the visible part, averaged down to its size.
    const QRect source
        = QRect(QPoint(floorToInt(visible.left() / zoom_), floorToInt(visible.top() / zoom_)),
                QPoint(ceilToInt((visible.right() + 1) / zoom_) - 1, ceilToInt((visible.bottom() + 1) / zoom_) - 1))
        & image_.rect();
    if (source.isEmpty())
        return;
    const QRect area(
        QPoint(floorToInt(source.left() * zoom_), floorToInt(source.top() * zoom_)),
        QSize(std::max(1, ceilToInt(source.width() * zoom_)), std::max(1, ceilToInt(source.height() * zoom_))));
    QImage image = averaged(source, area.size());
    if (image.isNull())
        return; // made once the reduced copy is
    smooth_.image = std::move(image);
    smooth_.area = area;
    smooth_.madeFor = visible;
    smooth_.zoom = zoom_;
    smooth_.content = content_;
    update(visible);
}

QImage ImageView::averaged(const QRect& source, const QSize& size) const
{
    if (zoom_ > kReducedZoom || !reduced_)
        return imagePart(image_, source).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!reduced_->ready())
        return {};
    const QImage copy(reinterpret_cast<const uchar*>(reduced_->pixels()), reduced_->width(), reduced_->height(),
                      qsizetype(reduced_->width()) * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
    const int factor = ReducedPicture::kFactor;
    const QRect part = QRect(QPoint(source.left() / factor, source.top() / factor),
                             QPoint(source.right() / factor, source.bottom() / factor))
        & copy.rect();
    return imagePart(copy, part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        holding_ = true;
    const QPoint p = pictureAt(event->position());
    emit pressed(p.x(), p.y());
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = pictureAt(event->position());
    if (event->button() == Qt::LeftButton) {
        holding_ = true;
        emit leftDoubleClicked(p.x(), p.y());
    } else {
        emit pressed(p.x(), p.y());
    }
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        holding_ = false;
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->globalPosition();
    reportMove(event->position());
}

void ImageView::leaveEvent(QEvent* event)
{
    pointer_.reset();
    QWidget::leaveEvent(event);
}

void ImageView::followPointer()
{
    if (pointer_)
        reportMove(mapFromGlobal(*pointer_));
}

void ImageView::reportMove(QPointF position)
{
    const QPoint p = pictureAt(position);
    if (holding_ || QRect(0, 0, control_.width(), control_.height()).contains(p)) {
        emit moved(p.x(), p.y());
    }
}

} // namespace quorvel
