#include "ui/ImageView.h"

#include "core/ImageControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace quorvel {
namespace {

// The picture pixel under a pointer position; positions left of or above the
// picture give negative coordinates.
QPoint picturePoint(const QMouseEvent* event)
{
    const QPointF position = event->position();
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

} // namespace

TImageView::TImageView(ImageControl& control, QWidget* parent) : QWidget(parent), control_(control)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    syncWithControl();
}

void TImageView::syncWithControl()
{
    Raster* raster = control_.raster();
    // Compared by its pixels, not by the raster object: a new raster may come
    // to live where an old one was freed.
    const Pixel* pixels = raster != nullptr ? raster->pixels() : nullptr;
    const QSize rasterSize = raster != nullptr ? QSize(raster->width(), raster->height()) : QSize();
    if (pixels != wrapped_ || rasterSize != wrappedSize_) {
        wrapped_ = pixels;
        wrappedSize_ = rasterSize;
        // RGB32 is the raster's own 0xFFRRGGBB layout: no copy is made.
        if (raster != nullptr && !raster->isEmpty())
            image_ = QImage(reinterpret_cast<uchar*>(raster->pixels()), raster->width(), raster->height(),
                            qsizetype(raster->width()) * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
        else
            image_ = QImage();
    }
    const QSize size(control_.width(), control_.height());
    if (this->size() != size)
        resize(size);
    update();
}

void TImageView::endMouseHold()
{
    holding_ = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void TImageView::paintEvent(QPaintEvent* event)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QRect area = event->rect() & image_.rect();
    painter.drawImage(area, image_, area);
}

void TImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        holding_ = true;
    const QPoint p = picturePoint(event);
    emit pressed(p.x(), p.y());
}

void TImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = picturePoint(event);
    if (event->button() == Qt::LeftButton) {
        holding_ = true;
        emit leftDoubleClicked(p.x(), p.y());
    } else {
        emit pressed(p.x(), p.y());
    }
}

void TImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        holding_ = false;
}

void TImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = picturePoint(event);
    if (holding_ || rect().contains(p)) {
        emit moved(p.x(), p.y());
    }
}

} // namespace quorvel
