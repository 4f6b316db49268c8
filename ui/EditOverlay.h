#pragma once

#include <QPoint>

#include <optional>
#include <vector>

class QPainter;

namespace quorvel {

class EditMode;

// The live feedback of a drag in the edit mode, in picture pixels: the lines
// the polygon would have if the button went up now.
struct DragPreview {
    std::vector<QPoint> corners;
    bool closed = true; // a polygon's whole outline, else an open line
};

// What the edit mode shows over the picture, painted by the view over its
// pixels and never into the raster: the hovered polygon's outline, the
// selected polygon's outline with its corner handles and its edges' midpoint
// handles (the selected corner filled), and a drag's feedback. Lines and
// handles keep their size on the screen at every zoom.
void paintEditOverlay(QPainter& painter, double zoom, EditMode& mode, const std::optional<DragPreview>& drag);

// The reach of a handle or an outline, in screen pixels.
inline constexpr int kHandleReach = 5;

} // namespace quorvel
