// The path: figures in raster pixels that shapes add to while it is open,
// and that the path records then fill, stroke, widen or clip with.
#include "core/metafile/device/Gdi.h"

#include "core/metafile/device/GdiGeometry.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <iterator>

namespace quorvel {

void Gdi::appendToPath(Figures figures, bool continuesFigure)
{
    std::size_t points = 0;
    for (const Figure& figure : figures)
        points += figure.points.size();
    if (points > kMaxPathPoints - pathPoints_)
        return; // a path this large is refused, as GDI runs out of room for it
    pathPoints_ += points;
    for (Figure& figure : figures) {
        if (continuesFigure && pathFigureOpen_ && !path_.empty() && !figure.points.empty()) {
            auto& last = path_.back().points;
            last.insert(last.end(), figure.points.begin() + 1, figure.points.end());
        } else {
            path_.push_back(std::move(figure));
        }
    }
    pathFigureOpen_ = continuesFigure;
}

void Gdi::beginPath()
{
    abortPath();
    pathOpen_ = true;
}

void Gdi::endPath() { pathOpen_ = false; }

void Gdi::closeFigure()
{
    if (pathOpen_ && !path_.empty()) {
        path_.back().closed = true;
        pathFigureOpen_ = false;
    }
}

void Gdi::abortPath()
{
    pathOpen_ = false;
    path_.clear();
    pathFigureOpen_ = false;
    pathPoints_ = 0;
}

Figures Gdi::closedPath() const
{
    Figures closed = path_;
    for (Figure& figure : closed)
        figure.closed = true;
    return closed;
}

void Gdi::fillPath()
{
    if (pathOpen_)
        return;
    painter_.fill(closedPath(), state_.brush, state_);
    abortPath();
}

void Gdi::strokePath()
{
    if (pathOpen_)
        return;
    strokeNow(path_);
    abortPath();
}

void Gdi::strokeAndFillPath()
{
    if (pathOpen_)
        return;
    painter_.fillAndStroke(closedPath(), state_.brush, strokeState(), strokeScale());
    abortPath();
}

void Gdi::widenPath()
{
    if (pathOpen_ || path_.empty())
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, penWidthPixels()));
    const QPainterPath outline = stroker.createStroke(painterPath(path_, Qt::WindingFill));
    Figures widened;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        Figure figure;
        figure.closed = true;
        for (QPointF p : polygon)
            figure.points.push_back(p);
        widened.push_back(std::move(figure));
    }
    path_ = std::move(widened);
}

void Gdi::selectClipPath(std::int32_t mode)
{
    if (pathOpen_)
        return;
    QRegion region;
    for (const Figure& figure : path_) {
        std::vector<QPointF> points;
        std::copy_if(figure.points.begin(), figure.points.end(), std::back_inserter(points),
                     [](QPointF p) { return finite(p); });
        const QRegion part = polygonRegion(std::move(points), Qt::OddEvenFill, painter_.width(), painter_.height());
        region = state_.polyFillMode == FillMode::Winding ? region.united(part) : region.xored(part);
    }
    combineClip(region, mode);
    abortPath();
}

} // namespace quorvel
