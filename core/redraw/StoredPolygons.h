#pragma once

#include "core/redraw/PolygonBatch.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvel {

// The points of the stored polygons as the redraw reads them, kept between
// redraws. Reading a million points means parsing two million labels spread
// over memory; kept, they lie in one block, and a redraw after a change reads
// again only what the change can have touched. Read afresh each time, the
// redraw of 100,000 polygons of 10 points takes twice as long (bench_plg's
// Redraw_scattered, 7 paired runs: medians 61.6 ms against 30.3 ms). The tree's change notices say
// what that is: a coordinate's label or node marks its polygon to be read
// again; a polygon or point added or removed drops the kept polygons from
// that one on; anything touching the first top-level node drops them all.
class StoredPolygons : public TreeObserver {
public:
    explicit StoredPolygons(PolygonTree& tree);
    ~StoredPolygons() override;
    StoredPolygons(const StoredPolygons&) = delete;
    StoredPolygons& operator=(const StoredPolygons&) = delete;

    // The polygons under polygons (the tree's first top-level node), read in
    // their order up to the first that cannot be read: batch holds those
    // before it, and failure says why that one cannot be.
    struct Reading {
        PolygonBatch& batch;
        std::optional<Failure> failure;
    };
    Reading read(const TreeNode& polygons);

    void inserted(const TreeNode* parent, int row) noexcept override;
    void aboutToRemove(const TreeNode* parent, int row) noexcept override;
    void labelChanged(const TreeNode* node) noexcept override;
    void reset() noexcept override { forgetAll(); }

private:
    // Where a node lies below the polygons kept: its depth under them (1 for
    // a polygon, 2 for a point, 3 for a coordinate) and its polygon's row.
    struct Place {
        int depth;
        std::size_t polygon;
    };
    std::optional<Place> placeOf(const TreeNode* node) const noexcept;
    // A child of parent at row was added or is about to go.
    void childChanged(const TreeNode* parent, int row);
    // Drops all that is kept, when a notice cannot be followed for want of
    // memory: everything is read again at the next redraw.
    void forgetAll() noexcept;
    void forgetFrom(std::size_t polygon);
    void reserveFor(const TreeNode& polygons, std::size_t first, std::size_t end);
    void readAgain(std::size_t polygon);

    PolygonTree& tree_;
    const TreeNode* polygons_ = nullptr; // what batch_ was read under
    PolygonBatch batch_;                 // the first polygons under it
    std::vector<std::size_t> touched_;   // kept polygons to read again
};

} // namespace quorvel
