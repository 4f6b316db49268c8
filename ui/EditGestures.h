#pragma once

#include "ui/EditOverlay.h"

#include <QObject>
#include <QPoint>

#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMouseEvent;
class QPainter;
class QScrollArea;

namespace quorvel {

class Editor;
class ImageView;
struct PolygonHit;
struct TPoint;
class TreeNode;

// The edit mode in the picture area: the mouse over Image1 and the keys of
// the main window, turned into the editor's selections and edits.
// - a click selects the polygon under the pointer, or on a handle its corner;
//   hovering shows what a click would take;
// - dragging a corner's handle moves the corner, dragging an edge's midpoint
//   handle puts a corner in there, dragging inside the selected polygon moves
//   it, each one edit at the release, with the lines shown while dragging;
// - a double-click on an edge puts a corner in there;
// - Delete, the arrows (Shift: ten pixels) and F2 act on the selection.
// While the mode is on, the pointer is a pointing hand and a label says so
// over the area's top-right corner; the label lets every press through.
// While it is off, every mouse event goes on to the capture as before.
class EditGestures : public QObject {
    Q_OBJECT
public:
    // runEdit runs a handler at the window's event boundary, where its
    // failure is reported and Image1 follows the raster.
    using Runner = std::function<void(const std::function<void()>&)>;
    EditGestures(Editor& editor, ImageView& view, QScrollArea& area, Runner runEdit);

    // Makes the mode's keys shortcuts of window: Ctrl+E always, the others
    // only while the mode is on, so that outside it they reach what they
    // reached before.
    void addKeys(QWidget& window);

    // The keys' handlers, run at the window's boundary by the shortcuts.
    // Ctrl+E: enters the mode (not while a capture runs) or leaves it.
    void toggle();
    // Escape.
    void leave();
    // Delete: the selected corner, else the selected polygon.
    void deleteSelection();
    // The arrows: the selected corner, else the selected polygon, by (dx, dy).
    void nudge(int dx, int dy);
    // F2: a new label for the selected polygon, from a small editor.
    void rename();

    // Lets the pointer, the label and the overlay follow the mode after any
    // handler ran (a new polygon leaves it, an undo may drop the selection).
    void follow();
    // The mode's label, for tests.
    const QLabel& modeLabel() const { return *label_; }

    void paintOverlay(QPainter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Corner, Midpoint, Polygon };

    double tolerance() const;
    // Over the area's top-right corner.
    void placeLabel();
    QPoint pictureAt(const QMouseEvent* event) const;
    // at in picture pixels, onView in the view's own.
    void press(QPoint at, QPoint onView);
    void dragTo(QPoint at, QPoint onView);
    void release(QPoint at);
    void doubleClick(QPoint at);
    void hover(QPoint at);
    void commitDrag(Drag drag, QPoint at);
    TreeNode* selectedPolygon();
    // A corner put in after corner `after`, then selected.
    void insertCorner(TreeNode* polygon, int after, TPoint at);
    // A point held within the picture's pixels.
    QPoint insidePicture(QPoint at) const;
    std::optional<DragPreview> preview();

    Editor& editor_;
    ImageView& view_;
    QScrollArea& area_;
    Runner runEdit_;
    QLabel* label_;
    QList<QAction*> modeKeys_;
    // Screen pixels the pointer goes from a press before it drags.
    static constexpr int kDragStart = 3;
    bool shownOn_ = false; // the mode as the pointer and the label show it
    Drag drag_ = Drag::None;
    bool dragging_ = false; // the pointer went far enough from the press
    QPoint pressedOnView_;
    QPoint dragFrom_;
    QPoint dragAt_;
    std::uint64_t changesAtPress_ = 0;
    int dragIndex_ = 0; // the corner dragged, or the first corner of the edge
};

} // namespace quorvel
