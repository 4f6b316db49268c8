#pragma once

namespace quorvel {

class PolygonTree;
class TreeNode;

// The tree window's "Borrar": deletes the selected node with its subtree when
// its label begins with a capital "P" and is not exactly "Polygons", so polygon
// and point nodes go while the root and coordinate nodes stay. Returns whether
// it deleted anything; a null selection or an empty label does nothing.
bool applyDeleteRule(PolygonTree& tree, TreeNode* selected);
// Whether the rule deletes selected; false for a null selection.
bool deleteRuleAllows(const TreeNode* selected);

} // namespace quorvel
