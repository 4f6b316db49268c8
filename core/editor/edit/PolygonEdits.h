#pragma once

#include "store/format/Point.h"

#include <cstdint>
#include <string_view>

namespace quorvel {

class EditHistory;
class EditablePolygons;
class TreeNode;

// The edits the edit mode makes to the stored polygons, each one step of the
// history. The tree stays the only store: a corner is its point node, whose
// children 0 and 1 hold its coordinates as every reader reads them.
//
// An edit that cannot be made (a polygon no longer editable, a point the
// redraw cannot read, a number its label cannot hold, a polygon full, no
// memory) fails with the reason before changing anything.
class PolygonEdits {
public:
    PolygonEdits(EditHistory& history, EditablePolygons& polygons) noexcept : history_(history), polygons_(polygons) {}

    // Rewrites the corner's two coordinate labels: each keeps its first two
    // characters and gets the new number after them.
    void moveCorner(TreeNode* polygon, int corner, TPoint to);
    // Every corner moved by (dx, dy), as one step.
    void movePolygon(TreeNode* polygon, std::int32_t dx, std::int32_t dy);
    // A new point after corner `after` (at the edge from it), labelled
    // "Point n" with n one more than the highest "Point n" of the polygon
    // (0 when it has none), with "X=" and "Y=" children; nothing is
    // renumbered. The new point's row.
    int insertCorner(TreeNode* polygon, int after, TPoint at);
    void deleteCorner(TreeNode* polygon, int corner);
    void deletePolygon(TreeNode* polygon);
    void renamePolygon(TreeNode* polygon, std::string_view label);

private:
    // The polygon, checked to be editable.
    TreeNode& editable(TreeNode* polygon);
    TreeNode& cornerOf(TreeNode& polygon, int corner);

    EditHistory& history_;
    EditablePolygons& polygons_;
};

} // namespace quorvel
