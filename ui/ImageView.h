#pragma once

#include "core/Color.h"

#include <QImage>
#include <QWidget>

namespace quorvel {

class ImageControl;

// Image1 on the screen: shows the control's raster unscaled from its top-left
// corner, through a QImage that wraps the raster's own pixels, and sizes
// itself to the control. Mouse events come out as signals with picture
// coordinates:
// - a press of any button: pressed;
// - a left double-click: Qt sends a double-click event in place of the second
//   press, which comes out as leftDoubleClicked (the handler runs the
//   double-click, then the second press);
// - a right or middle double-click: a plain second pressed;
// - moves over the picture at all times, and while the left button pressed on
//   the picture is held, also outside it.
class TImageView : public QWidget {
    Q_OBJECT
public:
    TImageView(ImageControl& control, QWidget* parent);

    // Follows the control after a handler ran: wraps its raster again when it
    // is another one, takes its size and repaints.
    void syncWithControl();
    // Forgets a left press that was held, so that moves outside the picture
    // stop being reported.
    void endMouseHold();

    // What is shown: a null image while the raster is missing or empty.
    const QImage& shownImage() const noexcept { return image_; }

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

private:
    ImageControl& control_;
    // The pixels wrapped by image_, and their raster's size then.
    const Pixel* wrapped_ = nullptr;
    QSize wrappedSize_;
    QImage image_;
    bool holding_ = false;
};

} // namespace quorvel
