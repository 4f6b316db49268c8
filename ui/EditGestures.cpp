#include "ui/EditGestures.h"

#include "core/editor/Editor.h"
#include "ui/FailureReport.h"
#include "ui/ImageView.h"
#include "ui/PictureLabel.h"
#include "ui/PolygonTreeModel.h"
#include "ui/UndoShortcuts.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStringList>

#include <algorithm>
#include <span>
#include <string>

namespace quorvel {
namespace {

// Shift+arrow nudges this many picture pixels.
constexpr int kLongNudge = 10;

TPoint toPoint(QPoint p) { return {p.x(), p.y()}; }
QPoint fromPoint(TPoint p) { return {p.X, p.Y}; }

// The labels of the polygons in the tree, each once, in tree order.
QStringList polygonLabels(const PolygonTree& tree)
{
    QStringList labels;
    const TreeNode* root = tree.rootNode();
    if (root == nullptr)
        return labels;
    for (int i = 0; i < root->childCount(); ++i) {
        const QString label = PolygonTreeModel::labelText(*root->child(i));
        if (!labels.contains(label))
            labels << label;
    }
    return labels;
}

} // namespace

EditGestures::EditGestures(Editor& editor, ImageView& view, QScrollArea& area, Runner runEdit)
    : QObject(&view),
      editor_(editor),
      view_(view),
      area_(area),
      runEdit_(std::move(runEdit)),
      label_(newPictureLabel(&area, QStringLiteral("editModeLabel")))
{
    label_->setText(QStringLiteral("Modo edición"));
    view.installEventFilter(this);
    area.viewport()->installEventFilter(this);
}

void EditGestures::addKeys(QWidget& window)
{
    addShortcut(&window, {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { runEdit_([this] { toggle(); }); });
    const auto modeKey = [&](const QKeySequence& keys, const std::function<void()>& handler) {
        QAction* action = addShortcut(&window, {keys}, [this, handler] { runEdit_(handler); });
        action->setEnabled(false);
        modeKeys_ << action;
    };
    modeKey(QKeySequence(Qt::Key_Escape), [this] { leave(); });
    modeKey(QKeySequence(Qt::Key_Delete), [this] { deleteSelection(); });
    modeKey(QKeySequence(Qt::Key_F2), [this] { rename(); });
    struct Arrow {
        Qt::Key key;
        int dx;
        int dy;
    };
    for (const Arrow arrow : {Arrow{Qt::Key_Left, -1, 0}, Arrow{Qt::Key_Right, 1, 0}, Arrow{Qt::Key_Up, 0, -1},
                              Arrow{Qt::Key_Down, 0, 1}}) {
        modeKey(QKeySequence(arrow.key), [this, arrow] { nudge(arrow.dx, arrow.dy); });
        modeKey(QKeySequence(Qt::SHIFT | arrow.key),
                [this, arrow] { nudge(arrow.dx * kLongNudge, arrow.dy * kLongNudge); });
    }
}

double EditGestures::tolerance() const { return kHandleReach / view_.zoom(); }

QPoint EditGestures::pictureAt(const QMouseEvent* event) const { return view_.pictureAt(event->position()); }

void EditGestures::toggle()
{
    if (editor_.editMode().on())
        editor_.leaveEditMode();
    else
        editor_.enterEditMode();
    follow();
}

void EditGestures::leave()
{
    editor_.leaveEditMode();
    follow();
}

void EditGestures::follow()
{
    const bool on = editor_.editMode().on();
    if (on == shownOn_)
        return;
    shownOn_ = on;
    drag_ = Drag::None;
    for (QAction* key : modeKeys_)
        key->setEnabled(on);
    label_->setVisible(on);
    if (on) {
        placeLabel();
        label_->raise();
        area_.viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        area_.viewport()->unsetCursor();
    }
    view_.update();
}

void EditGestures::placeLabel()
{
    label_->adjustSize();
    const QRect viewport = area_.viewport()->geometry();
    label_->move(viewport.x() + viewport.width() - label_->width() - 4, viewport.top() + 4);
}

bool EditGestures::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_.viewport() && event->type() == QEvent::Resize)
        placeLabel();
    if (watched != &view_ || !editor_.editMode().on())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QPoint at = pictureAt(mouse);
        if (event->type() == QEvent::MouseButtonPress)
            press(at, mouse->position().toPoint());
        else if (event->type() == QEvent::MouseButtonDblClick)
            doubleClick(at);
        else
            release(at);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = pictureAt(mouse);
        // The pointer's place shows as outside the mode: over the picture, or
        // anywhere while the left button is held.
        const bool holding = (mouse->buttons() & Qt::LeftButton) != 0;
        if (holding || QRect(0, 0, editor_.Image1.width(), editor_.Image1.height()).contains(at))
            editor_.Image1MouseMove(at.x(), at.y());
        if (drag_ != Drag::None)
            dragTo(at, mouse->position().toPoint());
        else if (!holding)
            hover(at);
        return true;
    }
    default: return false;
    }
}

void EditGestures::press(QPoint at, QPoint onView)
{
    drag_ = Drag::None;
    runAtWindowBoundary(view_.window(), [&] {
        EditMode& mode = editor_.editMode();
        const std::optional<EditMode::Selection> before = mode.selection();
        // The selected polygon's handles come before any other polygon's outline.
        std::optional<PolygonHit> hit;
        if (before)
            hit = mode.polygons().partAt(before->polygon, toPoint(at), tolerance());
        if (hit)
            mode.select(hit->polygon, hit->part == PolygonPart::Corner ? hit->index : -1);
        else
            hit = mode.selectAt(toPoint(at), tolerance());
        if (!hit)
            return;
        dragIndex_ = hit->index;
        if (hit->part == PolygonPart::Corner)
            drag_ = Drag::Corner;
        else if (hit->part == PolygonPart::Midpoint)
            drag_ = Drag::Midpoint;
        else if (before && before->polygon == hit->polygon)
            drag_ = Drag::Polygon;
    });
    dragFrom_ = dragAt_ = at;
    changesAtPress_ = editor_.editMode().treeChanges();
    pressedOnView_ = onView;
    dragging_ = false;
    view_.update();
}

void EditGestures::dragTo(QPoint at, QPoint onView)
{
    // A click that wobbles a pixel or two is no drag.
    if (!dragging_ && (onView - pressedOnView_).manhattanLength() < kDragStart)
        return;
    dragging_ = true;
    dragAt_ = at;
    view_.update();
}

void EditGestures::release(QPoint at)
{
    const Drag drag = drag_;
    drag_ = Drag::None;
    // A drag over which the tree changed (an undo by key) is given up.
    if (drag != Drag::None && dragging_ && at != dragFrom_ && editor_.editMode().treeChanges() == changesAtPress_)
        commitDrag(drag, at);
    dragging_ = false;
    view_.update();
}

QPoint EditGestures::insidePicture(QPoint at) const
{
    const ImageControl& control = editor_.Image1;
    return {std::clamp(at.x(), 0, std::max(0, control.width() - 1)),
            std::clamp(at.y(), 0, std::max(0, control.height() - 1))};
}

TreeNode* EditGestures::selectedPolygon()
{
    const std::optional<EditMode::Selection> selection = editor_.editMode().selection();
    return selection ? selection->polygon : nullptr;
}

void EditGestures::insertCorner(TreeNode* polygon, int after, TPoint at)
{
    int inserted = -1;
    editor_.editPolygons([&](PolygonEdits& edits) { inserted = edits.insertCorner(polygon, after, at); });
    if (inserted >= 0)
        editor_.editMode().select(polygon, inserted);
}

void EditGestures::commitDrag(Drag drag, QPoint at)
{
    runEdit_([&] {
        TreeNode* polygon = selectedPolygon();
        if (polygon == nullptr)
            return;
        const TPoint to = toPoint(insidePicture(at));
        if (drag == Drag::Midpoint) {
            insertCorner(polygon, dragIndex_, to);
            return;
        }
        editor_.editPolygons([&](PolygonEdits& edits) {
            if (drag == Drag::Corner)
                edits.moveCorner(polygon, dragIndex_, to);
            else
                edits.movePolygon(polygon, to.X - dragFrom_.x(), to.Y - dragFrom_.y());
        });
    });
}

void EditGestures::doubleClick(QPoint at)
{
    runEdit_([&] {
        TreeNode* polygon = selectedPolygon();
        if (polygon == nullptr)
            return;
        const std::optional<PolygonHit> hit = editor_.editMode().polygons().partAt(polygon, toPoint(at), tolerance());
        if (hit && (hit->part == PolygonPart::Edge || hit->part == PolygonPart::Midpoint))
            insertCorner(polygon, hit->index, toPoint(at));
    });
}

void EditGestures::hover(QPoint at)
{
    EditMode& mode = editor_.editMode();
    const std::optional<PolygonHit> before = mode.hover();
    runAtWindowBoundary(view_.window(), [&] { mode.hoverAt(toPoint(at), tolerance()); });
    if (mode.hover() != before)
        view_.update();
}

void EditGestures::deleteSelection()
{
    EditMode& mode = editor_.editMode();
    const std::optional<EditMode::Selection> selection = mode.selection();
    if (!selection)
        return;
    editor_.editPolygons([&](PolygonEdits& edits) {
        if (selection->corner >= 0)
            edits.deleteCorner(selection->polygon, selection->corner);
        else
            edits.deletePolygon(selection->polygon);
    });
    // A corner gone leaves its polygon selected.
    if (selection->corner >= 0)
        mode.select(selection->polygon);
}

void EditGestures::nudge(int dx, int dy)
{
    EditMode& mode = editor_.editMode();
    const std::optional<EditMode::Selection> selection = mode.selection();
    if (!selection)
        return;
    editor_.editPolygons([&](PolygonEdits& edits) {
        if (selection->corner < 0) {
            edits.movePolygon(selection->polygon, dx, dy);
            return;
        }
        const std::span<const TPoint> corners = mode.polygons().corners(*selection->polygon);
        if (std::size_t(selection->corner) >= corners.size())
            return;
        const TPoint from = corners[std::size_t(selection->corner)];
        edits.moveCorner(selection->polygon, selection->corner, {from.X + dx, from.Y + dy});
    });
}

void EditGestures::rename()
{
    EditMode& mode = editor_.editMode();
    const std::optional<EditMode::Selection> selection = mode.selection();
    if (!selection)
        return;
    const QStringList labels = polygonLabels(editor_.tree());
    const QString current = PolygonTreeModel::labelText(*selection->polygon);
    bool chosen = false;
    const QString text = QInputDialog::getItem(view_.window(), QStringLiteral("Cambiar nombre"),
                                               QStringLiteral("Nombre del polígono:"), labels,
                                               std::max(0, int(labels.indexOf(current))), true, &chosen);
    // The tree cannot change while the dialog is open, but the selection is
    // checked again all the same.
    if (!chosen || mode.selection() != selection)
        return;
    const std::string bytes = PolygonTreeModel::labelBytesOfText(text);
    editor_.editPolygons([&](PolygonEdits& edits) { edits.renamePolygon(selection->polygon, bytes); });
}

std::optional<DragPreview> EditGestures::preview()
{
    if (drag_ == Drag::None || !dragging_)
        return std::nullopt;
    EditMode& mode = editor_.editMode();
    const std::optional<EditMode::Selection> selection = mode.selection();
    if (!selection)
        return std::nullopt;
    DragPreview preview;
    for (const TPoint corner : mode.polygons().corners(*selection->polygon))
        preview.corners.push_back(fromPoint(corner));
    const int count = int(preview.corners.size());
    if (count == 0)
        return std::nullopt;
    const QPoint at = insidePicture(dragAt_);
    switch (drag_) {
    case Drag::Corner:
        // The corner's two edges, to where it would go.
        preview.corners = {preview.corners[std::size_t((dragIndex_ + count - 1) % count)], at,
                           preview.corners[std::size_t((dragIndex_ + 1) % count)]};
        preview.closed = false;
        break;
    case Drag::Midpoint:
        preview.corners = {preview.corners[std::size_t(dragIndex_ % count)], at,
                           preview.corners[std::size_t((dragIndex_ + 1) % count)]};
        preview.closed = false;
        break;
    case Drag::Polygon:
        for (QPoint& corner : preview.corners)
            corner += at - dragFrom_;
        break;
    case Drag::None: break;
    }
    return preview;
}

void EditGestures::paintOverlay(QPainter& painter)
{
    if (!editor_.editMode().on())
        return;
    runAtWindowBoundary(view_.window(),
                        [&] { paintEditOverlay(painter, view_.zoom(), editor_.editMode(), preview()); });
}

} // namespace quorvel
