#pragma once

#include "core/raster/Color.h"
#include "core/raster/ReducedPicture.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class ImageControl;

// Image1 on the screen: shows the control's raster from its top-left corner,
// through a QImage that wraps the raster's own pixels, at a zoom factor (1
// unless the user zooms), and sizes itself to the control times the zoom.
// Mouse events come out as signals with picture coordinates, the picture pixel
// under the pointer:
// - a press of any button: pressed;
// - a left double-click: Qt sends a double-click event in place of the second
//   press, which comes out as leftDoubleClicked (the handler runs the
//   double-click, then the second press);
// - a right or middle double-click: a plain second pressed;
// - moves over the picture at all times, and while the left button pressed on
//   the picture is held, also outside it.
//
// Zoomed in, each picture pixel shows as a sharp square. Zoomed out, the view
// first shows every n-th pixel, which is quick at any size, and once the
// picture and the view have been still for a moment, the average of the
// pixels each screen pixel covers. From 1/8 down that average comes from a
// reduced copy of the picture (ReducedPicture), made in idle moments once a
// large picture shows or the view first zooms out, and kept current where
// handlers draw.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(ImageControl& control, QWidget* parent);

    // Follows the control after a handler ran: wraps its raster again when it
    // is another one, takes its size and repaints.
    void syncWithControl();
    // Forgets a left press that was held, so that moves outside the picture
    // stop being reported.
    void endMouseHold();
    // Reports the picture pixel now under the pointer as a move, while the
    // pointer is over the view: after a zoom it points at another pixel
    // though it has not moved.
    void followPointer();

    // What is shown: a null image while the raster is missing or empty.
    const QImage& shownImage() const noexcept { return image_; }

    // Screen pixels per picture pixel.
    double zoom() const noexcept { return zoom_; }
    // Resizes the view to the control's size times zoom (at least one pixel).
    void setZoom(double zoom);
    // The picture pixel under a position in the view: floor of position / zoom.
    QPoint pictureAt(QPointF position) const;
    // Whether the averaged view of what shows now is ready (always, at 100%
    // and above).
    bool smoothViewReady() const;
    // Averages the pixels under the visible part of the view, for the next
    // paintings while nothing changes; a timer calls it once the picture and
    // the view are still.
    void makeSmoothView();
    // Paints over the picture after its pixels, in view coordinates, at each
    // painting (the edit mode's overlay); never into the raster.
    void setOverlay(std::function<void(QPainter&)> overlay) { overlay_ = std::move(overlay); }

signals:
    void pressed(int x, int y);
    void leftDoubleClicked(int x, int y);
    void moved(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A move to position, in view coordinates, as moved reports it.
    void reportMove(QPointF position);
    QSize zoomedSize() const;
    void paintScaled(QPainter& painter, const QRect& area);
    // Starts making the reduced copy of the raster, unless it is there.
    void startReducedCopy();
    void makeMoreOfReducedCopy();
    // The averaged pixels of source (in picture pixels) at area's size, from
    // the reduced copy far out, else from the raster; null while the reduced
    // copy is not made yet.
    QImage averaged(const QRect& source, const QSize& size) const;
    bool smoothViewCovers(const QRect& area) const;

    ImageControl& control_;
    // The pixels wrapped by image_, and their raster's size then.
    const Pixel* wrapped_ = nullptr;
    QSize wrappedSize_;
    QImage image_;
    bool holding_ = false;
    // Where the pointer was last seen over the view, on the screen.
    std::optional<QPointF> pointer_;
    double zoom_ = 1;

    // The averaged view of part of the picture below 100%: valid for the zoom
    // and the picture's content (counted by syncWithControl) it was made at.
    struct SmoothView {
        QImage image;
        QRect area;    // in view coordinates
        QRect madeFor; // the visible part it was made for
        double zoom = 0;
        std::uint64_t content = 0;
    };
    SmoothView smooth_;
    std::uint64_t content_ = 0;
    QTimer settle_;
    std::unique_ptr<ReducedPicture> reduced_;
    QTimer reducing_;
    std::function<void(QPainter&)> overlay_;
};

} // namespace quorvel
