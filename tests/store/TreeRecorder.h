#pragma once

#include "store/tree/PolygonTree.h"

#include <string>
#include <vector>

namespace quorvel {

// Records a tree's notifications as text: "+?parent:row" and "+parent:row" for
// an insertion, "-?" and "-" for a removal, "=label" for a label change,
// "reset?" and "reset" for a bulk update; "-" names no parent.
class Recorder : public TreeObserver {
public:
    std::vector<std::string> events;
    static std::string name(const TreeNode* node) { return node ? std::string(node->label()) : "-"; }
    void aboutToInsert(const TreeNode* p, int row) noexcept override
    {
        events.push_back("+?" + name(p) + ":" + std::to_string(row));
    }
    void inserted(const TreeNode* p, int row) noexcept override { events.push_back("+" + name(p) + ":" + std::to_string(row)); }
    void aboutToRemove(const TreeNode* p, int row) noexcept override
    {
        events.push_back("-?" + name(p) + ":" + std::to_string(row));
    }
    void removed(const TreeNode* p, int row) noexcept override { events.push_back("-" + name(p) + ":" + std::to_string(row)); }
    void labelChanged(const TreeNode* node) noexcept override { events.push_back("=" + name(node)); }
    void aboutToReset() noexcept override { events.push_back("reset?"); }
    void reset() noexcept override { events.push_back("reset"); }
};

} // namespace quorvel
