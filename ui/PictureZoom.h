#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QLabel;
class QScrollArea;
class QWheelEvent;
class QWidget;

namespace quorvel {

class ImageView;

// Zoom and pan of the picture area, as image tools have them:
// - Ctrl+wheel zooms about the pointer, one step of the ladder a notch;
// - Ctrl++ (or Ctrl+=) and Ctrl+- step through the ladder, Ctrl+0 returns to
//   100%, Ctrl+9 fits the whole picture in the area;
// - the wheel scrolls, Shift+wheel scrolls sideways;
// - dragging with Space held pans; without Space every button still goes to
//   the picture, so that a press always adds a corner while capturing.
// The zoom shows briefly over the area's top-left corner after each change.
// At 100% nothing of this shows or changes anything.
class PictureZoom : public QObject {
    Q_OBJECT
public:
    // The keys are the window's shortcuts; Space is watched on the window.
    PictureZoom(QScrollArea& area, ImageView& view, QWidget& window);

    static constexpr double kLadder[] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1, 2, 4, 8, 16, 32};

    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitPicture();
    // Sets the zoom, keeping the picture point under anchor (a position in
    // the area's viewport) where it is. Bounded so that the zoomed picture
    // stays within a widget's largest size.
    void zoomTo(double zoom, QPoint anchor);

    // The zoom label, for tests: its text and whether it shows.
    const QLabel& zoomLabel() const { return *label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint viewportCentre() const;
    double largestZoom() const;
    // The ladder's next step above (direction 1) or below (-1) zoom.
    static double step(double zoom, int direction);
    bool wheel(QWheelEvent* event);
    bool pan(QEvent* event);
    void showZoom();

    QScrollArea& area_;
    ImageView& view_;
    QLabel* label_;
    QTimer hideLabel_;
    int wheelRest_ = 0; // angle not yet turned into a step
    bool spaceHeld_ = false;
    bool panning_ = false;
    QPoint panFrom_;
    QPoint scrollFrom_;
};

} // namespace quorvel
