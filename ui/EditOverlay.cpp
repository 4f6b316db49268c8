#include "ui/EditOverlay.h"

#include "core/editor/edit/EditMode.h"

#include <QPainter>
#include <QPolygonF>

namespace quorvel {
namespace {

// Colours that stand out on photographs and drawings alike; the selection in
// a bright cyan, the hover in a quieter orange.
const QColor kSelectionColor(0, 220, 255);
const QColor kHoverColor(255, 150, 0);
const QColor kHandleFill(255, 255, 255);
constexpr double kHandleSide = 7;
constexpr double kMidpointSide = 5;

QPointF onScreen(QPoint picture, double zoom) { return {(picture.x() + 0.5) * zoom, (picture.y() + 0.5) * zoom}; }

QPolygonF outlineOnScreen(const std::vector<QPoint>& corners, double zoom)
{
    QPolygonF outline;
    outline.reserve(qsizetype(corners.size()));
    for (const QPoint corner : corners)
        outline << onScreen(corner, zoom);
    return outline;
}

std::vector<QPoint> cornersOf(EditMode& mode, const TreeNode& polygon)
{
    std::vector<QPoint> corners;
    for (const TPoint corner : mode.polygons().corners(polygon))
        corners.emplace_back(corner.X, corner.Y);
    return corners;
}

void drawOutline(QPainter& painter, const QPolygonF& outline, const QColor& color, double width, bool closed)
{
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    if (closed)
        painter.drawPolygon(outline);
    else
        painter.drawPolyline(outline);
}

void drawHandle(QPainter& painter, QPointF at, double side, const QColor& fill)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
}

void drawSelection(QPainter& painter, const QPolygonF& outline, int selectedCorner)
{
    drawOutline(painter, outline, kSelectionColor, 2, true);
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF next = outline[(i + 1) % outline.size()];
        if (outline.size() > 1)
            drawHandle(painter, (outline[i] + next) / 2, kMidpointSide, kSelectionColor);
    }
    for (qsizetype i = 0; i < outline.size(); ++i)
        drawHandle(painter, outline[i], kHandleSide, i == selectedCorner ? kSelectionColor : kHandleFill);
}

} // namespace

void paintEditOverlay(QPainter& painter, double zoom, EditMode& mode, const std::optional<DragPreview>& drag)
{
    if (!mode.on())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const std::optional<EditMode::Selection> selection = mode.selection();
    const std::optional<PolygonHit>& hover = mode.hover();
    if (hover && (!selection || hover->polygon != selection->polygon) && mode.polygons().isEditable(hover->polygon))
        drawOutline(painter, outlineOnScreen(cornersOf(mode, *hover->polygon), zoom), kHoverColor, 1, true);
    if (selection)
        drawSelection(painter, outlineOnScreen(cornersOf(mode, *selection->polygon), zoom), selection->corner);
    if (drag)
        drawOutline(painter, outlineOnScreen(drag->corners, zoom), kSelectionColor, 1, drag->closed);
    painter.restore();
}

} // namespace quorvel
