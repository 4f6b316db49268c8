#pragma once

#include "store/tree/PolygonTree.h"

#include <QImage>
#include <QRect>
#include <QRgb>

class QPainter;

namespace quorvel {

class Editor;
class ImageView;

// The outline and the corner dots of a polygon over the zoomed-out picture,
// and the dark rim around them that keeps them visible on light and dark
// pictures alike.
inline constexpr QRgb kZoomedOutOutline = 0xFFFFF03Cu;
inline constexpr QRgb kZoomedOutRim = 0xFF101010u;

// Below 100% the view averages the picture's pixels, and the one-pixel lines
// the capture and the redraw put into it fade to nothing. There the stored
// polygons (those the redraw draws) and the capture in progress are drawn over
// the picture, never into it, with lines one screen pixel wide at any zoom.
// At 100% and above nothing is drawn.
//
// The stored polygons are drawn once into a layer the size of what shows,
// and that layer is painted until the tree changes (its notices say so), the
// zoom changes or another part of the picture shows; only polygons whose box
// reaches into that part are drawn. The capture is drawn afresh each time.
class ZoomedOutOverlay : private TreeObserver {
public:
    ZoomedOutOverlay(Editor& editor, ImageView& view);
    ~ZoomedOutOverlay() override;
    ZoomedOutOverlay(const ZoomedOutOverlay&) = delete;
    ZoomedOutOverlay& operator=(const ZoomedOutOverlay&) = delete;

    // Paints over the view's pixels, within the painter's clip (the part of
    // the view being painted).
    void paint(QPainter& painter);

private:
    // Draws the stored polygons into the layer for area, in view coordinates.
    void drawLayer(const QRect& area);
    void paintCapture(QPainter& painter) const;
    void changed() noexcept;

    void inserted(const TreeNode* /*parent*/, int /*row*/) noexcept override { changed(); }
    void removed(const TreeNode* /*parent*/, int /*row*/) noexcept override { changed(); }
    void labelChanged(const TreeNode* /*node*/) noexcept override { changed(); }
    void reset() noexcept override { changed(); }

    Editor& editor_;
    ImageView& view_;
    QImage layer_;
    QRect layerArea_;
    double layerZoom_ = 0;
    bool stale_ = true;
};

} // namespace quorvel
