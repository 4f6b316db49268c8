#include "core/metafile/Gdi.h"

#include "core/Raster.h"
#include "core/metafile/FigureClipping.h"

#include <QPainterPathStroker>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

bool finite(const QTransform& t)
{
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

std::int64_t roundToPixel(double v)
{
    // Far values only need to stay far; keep them inside 64-bit integers.
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -4e18, 4e18) + 0.5));
}

int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30));
}

// The region a polygon of raster points fills, seen within the picture. QRegion's
// own scan conversion goes wrong (and leaks) on coordinates millions of pixels
// out, so the polygon is first clipped to a margin around the width x height
// picture, in floating point, and only then rounded.
QRegion polygonRegion(std::vector<QPointF> points, Qt::FillRule rule, int width, int height)
{
    constexpr double kMargin = 16;
    for (const QPointF& p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return {};
    points = clipPolygon(std::move(points), -kMargin, width + kMargin, height + kMargin);
    if (points.size() < 3)
        return {};
    QPolygon polygon;
    for (const QPointF& p : points)
        polygon << QPoint(clampToInt(roundToPixel(p.x())), clampToInt(roundToPixel(p.y())));
    return QRegion(polygon, rule);
}

// Segments for a curve of this radius in pixels, so that no chord strays more
// than a quarter of a pixel from it.
int segmentsFor(double radius)
{
    if (!(radius > 0))
        return 4;
    return static_cast<int>(std::clamp(std::ceil(std::numbers::pi * std::sqrt(8 * radius)), 8.0, 8192.0));
}

GdiPen stockPen(TColor color, std::uint32_t style)
{
    GdiPen pen;
    pen.color = color;
    pen.style = style;
    return pen;
}

} // namespace

Gdi::Gdi(Raster& raster, const QTransform& deviceToRaster, DeviceMetrics metrics, std::size_t handleSlots)
    : painter_(raster), deviceToRaster_(deviceToRaster), metrics_(metrics), objects_(handleSlots)
{
    selectStock(13); // the system font
}

const QTransform& Gdi::toRaster()
{
    // Qt multiplies row vectors, so a point goes through the world transform first, then the page
    // mapping, then the step from device to raster. The product is kept until a setter calls
    // invalidate(); a change to the mapping fields without that call would go on using the old
    // one.
    if (!mappingValid_) {
        toRaster_ = state_.world * pageTransform(state_, metrics_) * deviceToRaster_;
        mappingValid_ = true;
    }
    return toRaster_;
}

// ---- Mapping ----

void Gdi::setMapMode(std::int32_t mode)
{
    if (mode < MapMode::Text || mode > MapMode::Anisotropic)
        return;
    state_.mapMode = mode;
    invalidate();
}

void Gdi::setWindowOrg(QPointF origin)
{
    state_.windowOrg = origin;
    invalidate();
}

void Gdi::setViewportOrg(QPointF origin)
{
    state_.viewportOrg = origin;
    invalidate();
}

void Gdi::offsetWindowOrg(QPointF offset)
{
    state_.windowOrg += offset;
    invalidate();
}

void Gdi::offsetViewportOrg(QPointF offset)
{
    state_.viewportOrg += offset;
    invalidate();
}

void Gdi::setWindowExt(QPointF extent)
{
    // Extents count only in the two scalable modes, and never as 0.
    if (state_.mapMode < MapMode::Isotropic || extent.x() == 0 || extent.y() == 0)
        return;
    state_.windowExt = extent;
    invalidate();
}

void Gdi::setViewportExt(QPointF extent)
{
    // The same rule as for the window: a fixed mode keeps its extents, and a 0 would leave the
    // page mapping without a usable scale.
    if (state_.mapMode < MapMode::Isotropic || extent.x() == 0 || extent.y() == 0)
        return;
    state_.viewportExt = extent;
    invalidate();
}

void Gdi::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    // Going through setWindowExt applies its checks on mode and zero here too: 200 scaled by 1/2
    // becomes 100, while a numerator of 0 gives an extent of 0 and is refused.
    setWindowExt({state_.windowExt.x() * xNum / xDenom, state_.windowExt.y() * yNum / yDenom});
}

void Gdi::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setViewportExt({state_.viewportExt.x() * xNum / xDenom, state_.viewportExt.y() * yNum / yDenom});
}

void Gdi::setWorldTransform(const QTransform& transform)
{
    // Finiteness is tested on its own because a NaN determinant compares unequal to 0 and would
    // pass the second test. A transform of determinant 0 has no inverse.
    if (!finite(transform) || transform.determinant() == 0)
        return;
    state_.world = transform;
    invalidate();
}

void Gdi::modifyWorldTransform(const QTransform& transform, std::uint32_t mode)
{
    // Worked out on a copy, so that a refused result leaves the current transform in place.
    QTransform world = state_.world;
    switch (mode) {
    case 1: world = QTransform(); break;
    // Mode 2 applies the new transform before the world's, mode 3 after it. With a world that
    // doubles and a transform that moves by 10, x = 1 becomes (1 + 10) * 2 = 22 in mode 2 and 1 *
    // 2 + 10 = 12 in mode 3.
    case 2: world = transform * world; break;
    case 3: world = world * transform; break;
    case 4: world = transform; break;
    default: return;
    }
    if (!finite(world) || world.determinant() == 0)
        return;
    state_.world = world;
    invalidate();
}

void Gdi::saveDc()
{
    // A save beyond the limit is dropped, which bounds the memory that a metafile's saves can
    // take.
    if (saved_.size() < kMaxSaveDepth)
        saved_.push_back(state_);
}

void Gdi::restoreDc(std::int32_t which)
{
    // Negative: that many levels back; positive: the level SaveDC numbered.
    const std::int64_t level = which < 0 ? std::int64_t(saved_.size()) + which : std::int64_t{which} - 1;
    // With three states saved, -1 gives level 2, the newest, and 1 gives level 0, the oldest; -4
    // and 4 fall outside and change nothing.
    if (which == 0 || level < 0 || level >= std::int64_t(saved_.size()))
        return;
    state_ = saved_[std::size_t(level)];
    // The restored state leaves the stack together with those saved after it, so each can be
    // restored only once.
    saved_.resize(std::size_t(level));
    invalidate();
}

// ---- Objects ----

void Gdi::select(const GdiObject& object)
{
    // The state takes a copy, so removing the object from its slot later does not change what is
    // selected. A region becomes the clip region, and a palette matches no branch and changes
    // nothing.
    if (const auto* pen = std::get_if<GdiPen>(&object))
        state_.pen = *pen;
    else if (const auto* brush = std::get_if<GdiBrush>(&object))
        state_.brush = *brush;
    else if (const auto* font = std::get_if<GdiFont>(&object))
        state_.font = *font;
    else if (const auto* region = std::get_if<GdiRegion>(&object))
        selectLogicalClipRegion(region->region);
}

void Gdi::selectStock(std::uint32_t index)
{
    const auto brush = [](BrushStyle style, TColor color) {
        GdiBrush b;
        b.style = style;
        b.color = color;
        return b;
    };
    const auto font = [](const char* face, std::int32_t height, std::int32_t weight) {
        GdiFont f;
        f.face = QString::fromLatin1(face);
        f.height = height;
        f.weight = weight;
        return f;
    };
    // The numbers are those of GetStockObject. One without a case, such as 15 for the default
    // palette, leaves the state alone.
    switch (index) {
    case 0: state_.brush = brush(BrushStyle::Solid, 0xFFFFFF); break;
    case 1: state_.brush = brush(BrushStyle::Solid, 0xC0C0C0); break;
    case 2: state_.brush = brush(BrushStyle::Solid, 0x808080); break;
    case 3: state_.brush = brush(BrushStyle::Solid, 0x404040); break;
    case 4: state_.brush = brush(BrushStyle::Solid, 0x000000); break;
    case 5: state_.brush = brush(BrushStyle::Null, 0); break;
    case 6: state_.pen = stockPen(0xFFFFFF, PenStyle::Solid); break;
    case 7: state_.pen = stockPen(0x000000, PenStyle::Solid); break;
    case 8: state_.pen = stockPen(0x000000, PenStyle::Null); break;
    case 10:
    case 11:
    case 16: state_.font = font("Courier New", 13, 400); break;
    case 12:
    case 14:
    // As in a LOGFONT, a negative height measures the characters and a positive one the whole
    // cell.
    case 17: state_.font = font("Arial", -11, 400); break;
    case 13: state_.font = font("Arial", 16, 700); break;
    case 18: state_.brush = brush(BrushStyle::Solid, 0xFFFFFF); break;
    case 19: state_.pen = stockPen(0x000000, PenStyle::Solid); break;
    default: break;
    }
}

// ---- Shapes ----

double Gdi::penWidthPixels()
{
    const GdiPen& pen = state_.pen;
    if (pen.cosmetic || pen.width <= 0)
        return 1;
    return pen.width * std::sqrt(std::abs(toRaster().determinant()));
}

void Gdi::strokeNow(const Figures& figures) { painter_.stroke(figures, state_, penWidthPixels()); }

void Gdi::draw(Figures figures, bool fill)
{
    if (pathOpen_) {
        appendToPath(std::move(figures), false);
        return;
    }
    if (fill)
        painter_.fill(figures, state_.brush, state_);
    strokeNow(figures);
}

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

void Gdi::moveTo(QPointF point)
{
    state_.currentPosition = point;
    pathFigureOpen_ = false;
}

void Gdi::lineTo(QPointF point)
{
    Figures figures{{{map(state_.currentPosition), map(point)}, false}};
    state_.currentPosition = point;
    if (pathOpen_)
        appendToPath(std::move(figures), true);
    else
        strokeNow(figures);
}

void Gdi::polyline(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    Figure figure;
    for (QPointF p : points)
        figure.points.push_back(map(p));
    draw({std::move(figure)}, false);
}

void Gdi::polylineTo(std::span<const QPointF> points)
{
    if (points.empty())
        return;
    Figure figure;
    figure.points.push_back(map(state_.currentPosition));
    for (QPointF p : points)
        figure.points.push_back(map(p));
    state_.currentPosition = points.back();
    if (pathOpen_)
        appendToPath({std::move(figure)}, true);
    else
        strokeNow({figure});
}

void Gdi::polygon(std::span<const QPointF> points)
{
    if (points.size() < 2)
        return;
    Figure figure;
    figure.closed = true;
    for (QPointF p : points)
        figure.points.push_back(map(p));
    draw({std::move(figure)}, true);
}

void Gdi::polyPolygon(const std::vector<std::vector<QPointF>>& polygons)
{
    Figures figures;
    for (const auto& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        Figure figure;
        figure.closed = true;
        for (QPointF p : polygon)
            figure.points.push_back(map(p));
        figures.push_back(std::move(figure));
    }
    draw(std::move(figures), true);
}

void Gdi::polyPolyline(const std::vector<std::vector<QPointF>>& polylines)
{
    Figures figures;
    for (const auto& polyline : polylines) {
        if (polyline.size() < 2)
            continue;
        Figure figure;
        for (QPointF p : polyline)
            figure.points.push_back(map(p));
        figures.push_back(std::move(figure));
    }
    draw(std::move(figures), false);
}

std::vector<QPointF> Gdi::bezierPoints(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    // Points already in raster pixels: as many steps as a third of the control
    // polygon's length, which keeps each chord short.
    const double length = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
    const int steps = std::isfinite(length) ? static_cast<int>(std::clamp(std::ceil(length / 3), 1.0, 1024.0)) : 1;
    std::vector<QPointF> points;
    points.reserve(std::size_t(steps));
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double u = 1 - t;
        points.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
    return points;
}

void Gdi::polyBezier(std::span<const QPointF> points)
{
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    Figure figure;
    figure.points.push_back(map(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        const auto part = bezierPoints(map(points[i - 1]), map(points[i]), map(points[i + 1]), map(points[i + 2]));
        figure.points.insert(figure.points.end(), part.begin(), part.end());
    }
    draw({std::move(figure)}, false);
}

void Gdi::polyBezierTo(std::span<const QPointF> points)
{
    if (points.size() < 3 || points.size() % 3 != 0)
        return;
    Figure figure;
    QPointF previous = state_.currentPosition;
    figure.points.push_back(map(previous));
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const auto part = bezierPoints(map(previous), map(points[i]), map(points[i + 1]), map(points[i + 2]));
        figure.points.insert(figure.points.end(), part.begin(), part.end());
        previous = points[i + 2];
    }
    state_.currentPosition = previous;
    if (pathOpen_)
        appendToPath({std::move(figure)}, true);
    else
        strokeNow({figure});
}

namespace {

bool keepsAxes(const QTransform& t) { return t.m12() == 0 && t.m21() == 0; }

// A box in raster pixels with GDI's rule for boxed shapes: the corners are
// rounded to pixels and the right and bottom edges left out. Only for a mapping
// that keeps axes; nothing when the box lies beyond any number.
std::optional<QRectF> rasterBox(const QTransform& t, const LogicalBox& box)
{
    const QPointF a = t.map(QPointF(box.left, box.top));
    const QPointF b = t.map(QPointF(box.right, box.bottom));
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return std::nullopt;
    const double x0 = double(roundToPixel(std::min(a.x(), b.x())));
    const double x1 = double(roundToPixel(std::max(a.x(), b.x())));
    const double y0 = double(roundToPixel(std::min(a.y(), b.y())));
    const double y1 = double(roundToPixel(std::max(a.y(), b.y())));
    return QRectF(QPointF(x0, y0), QPointF(std::max(x0, x1 - 1), std::max(y0, y1 - 1)));
}

QRectF logicalRect(const LogicalBox& box)
{
    return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)).normalized();
}

// Points on the ellipse inside box (corner to corner) from angle `from`
// through `sweep` radians, angles as on the raster (y down).
std::vector<QPointF> ellipseArc(const QRectF& box, double from, double sweep, bool includeStart)
{
    const QPointF centre = box.center();
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const int full = segmentsFor(std::max(std::abs(rx), std::abs(ry)));
    const int steps = std::max(1, static_cast<int>(std::ceil(full * std::abs(sweep) / (2 * std::numbers::pi))));
    std::vector<QPointF> points;
    points.reserve(std::size_t(steps) + 1);
    for (int i = includeStart ? 0 : 1; i <= steps; ++i) {
        const double angle = from + sweep * i / steps;
        points.emplace_back(centre.x() + rx * std::cos(angle), centre.y() + ry * std::sin(angle));
    }
    return points;
}

} // namespace

Figures Gdi::boxFigure(const LogicalBox& box)
{
    Figure figure;
    figure.closed = true;
    if (keepsAxes(toRaster())) {
        const auto r = rasterBox(toRaster(), box);
        if (!r)
            return {};
        figure.points = {r->topLeft(), r->topRight(), r->bottomRight(), r->bottomLeft()};
    } else {
        figure.points = {map({box.left, box.top}), map({box.right, box.top}), map({box.right, box.bottom}),
                         map({box.left, box.bottom})};
    }
    return {std::move(figure)};
}

void Gdi::rectangle(const LogicalBox& box) { draw(boxFigure(box), true); }

std::vector<QPointF> Gdi::ellipsePoints(const LogicalBox& box)
{
    if (keepsAxes(toRaster())) {
        const auto r = rasterBox(toRaster(), box);
        return r ? ellipseArc(*r, 0, 2 * std::numbers::pi, false) : std::vector<QPointF>();
    }
    std::vector<QPointF> points = ellipseArc(logicalRect(box), 0, 2 * std::numbers::pi, false);
    for (QPointF& p : points)
        p = map(p);
    return points;
}

void Gdi::ellipse(const LogicalBox& box)
{
    Figure figure{ellipsePoints(box), true};
    draw({std::move(figure)}, true);
}

void Gdi::roundRect(const LogicalBox& box, QPointF corner)
{
    const QTransform& t = toRaster();
    const bool onRaster = keepsAxes(t);
    std::optional<QRectF> r = onRaster ? rasterBox(t, box) : logicalRect(box);
    if (!r)
        return;
    double cw = std::abs(corner.x());
    double ch = std::abs(corner.y());
    if (onRaster) {
        cw *= std::abs(t.m11());
        ch *= std::abs(t.m22());
    }
    cw = std::min(cw, r->width());
    ch = std::min(ch, r->height());
    Figure figure;
    figure.closed = true;
    const double pi = std::numbers::pi;
    const auto addCorner = [&](double x, double y, double from) {
        const auto part = ellipseArc(QRectF(x, y, cw, ch), from, pi / 2, true);
        figure.points.insert(figure.points.end(), part.begin(), part.end());
    };
    addCorner(r->right() - cw, r->top(), -pi / 2);
    addCorner(r->right() - cw, r->bottom() - ch, 0);
    addCorner(r->left(), r->bottom() - ch, pi / 2);
    addCorner(r->left(), r->top(), pi);
    if (!onRaster) {
        for (QPointF& p : figure.points)
            p = t.map(p);
    }
    draw({std::move(figure)}, true);
}

std::vector<QPointF> Gdi::arcPoints(const LogicalBox& box, QPointF start, QPointF end)
{
    // Worked out on the raster when the mapping keeps axes, else in logical
    // units and mapped after. Counterclockwise is as seen with y down, and a
    // mapping that turns y over turns the direction with it.
    const QTransform& t = toRaster();
    const bool onRaster = keepsAxes(t);
    const std::optional<QRectF> box_ = onRaster ? rasterBox(t, box) : logicalRect(box);
    if (!box_)
        return {};
    const QRectF r = *box_;
    bool clockwise = state_.arcClockwise;
    if (onRaster) {
        start = t.map(start);
        end = t.map(end);
        if (t.determinant() < 0)
            clockwise = !clockwise;
    }
    const QPointF c = r.center();
    const double rx = std::max(r.width() / 2, 1e-9);
    const double ry = std::max(r.height() / 2, 1e-9);
    const double from = std::atan2((start.y() - c.y()) / ry, (start.x() - c.x()) / rx);
    const double to = std::atan2((end.y() - c.y()) / ry, (end.x() - c.x()) / rx);
    double sweep = to - from;
    const double turn = 2 * std::numbers::pi;
    if (clockwise) {
        while (sweep <= 0)
            sweep += turn;
    } else {
        while (sweep >= 0)
            sweep -= turn;
    }
    std::vector<QPointF> points = ellipseArc(r, from, sweep, true);
    if (!onRaster) {
        for (QPointF& p : points)
            p = t.map(p);
    }
    return points;
}

void Gdi::arc(ArcKind kind, const LogicalBox& box, QPointF start, QPointF end)
{
    if (!std::isfinite(start.x()) || !std::isfinite(end.x()))
        return;
    Figure figure{arcPoints(box, start, end), false};
    if (figure.points.empty())
        return;
    switch (kind) {
    case ArcKind::Arc: draw({std::move(figure)}, false); break;
    case ArcKind::Chord:
        figure.closed = true;
        draw({std::move(figure)}, true);
        break;
    case ArcKind::Pie: {
        const auto r = keepsAxes(toRaster()) ? rasterBox(toRaster(), box) : std::nullopt;
        const QPointF centre = r ? r->center() : map(QPointF((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        figure.points.push_back(centre);
        figure.closed = true;
        draw({std::move(figure)}, true);
        break;
    }
    case ArcKind::ArcTo: {
        // A line from the current position to the arc's start, then the arc;
        // the current position ends at the arc's end.
        figure.points.insert(figure.points.begin(), map(state_.currentPosition));
        state_.currentPosition = toRaster().inverted().map(figure.points.back());
        if (pathOpen_)
            appendToPath({std::move(figure)}, true);
        else
            strokeNow({figure});
        break;
    }
    }
}

void Gdi::angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || !std::isfinite(radius))
        return;
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const double start = startDegrees * std::numbers::pi / 180;
    const double sweep = sweepDegrees * std::numbers::pi / 180;
    const double pixels = radius * std::sqrt(std::abs(toRaster().determinant()));
    const int full = segmentsFor(pixels);
    const int steps = std::max(1, static_cast<int>(std::ceil(full * std::abs(sweep) / (2 * std::numbers::pi))));
    Figure figure;
    figure.points.push_back(map(state_.currentPosition));
    QPointF last;
    for (int i = 0; i <= steps; ++i) {
        const double angle = start + sweep * i / steps;
        // Angles run anticlockwise with y down, so y takes the minus.
        last = QPointF(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
        figure.points.push_back(map(last));
    }
    state_.currentPosition = last;
    if (pathOpen_)
        appendToPath({std::move(figure)}, true);
    else
        strokeNow({figure});
}

void Gdi::setPixel(QPointF point, TColor color)
{
    const QPointF p = map(point);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    painter_.setPixel(roundToPixel(p.x()), roundToPixel(p.y()), color, state_);
}

// ---- Paths ----

void Gdi::beginPath()
{
    pathOpen_ = true;
    path_.clear();
    pathFigureOpen_ = false;
    pathPoints_ = 0;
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

void Gdi::fillPath()
{
    if (pathOpen_)
        return;
    Figures closed = path_;
    for (Figure& figure : closed)
        figure.closed = true;
    painter_.fill(closed, state_.brush, state_);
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
    Figures closed = path_;
    for (Figure& figure : closed)
        figure.closed = true;
    painter_.fill(closed, state_.brush, state_);
    strokeNow(closed);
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
        for (QPointF p : figure.points)
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                points.push_back(p);
        const QRegion part = polygonRegion(std::move(points), Qt::OddEvenFill, painter_.width(), painter_.height());
        region = state_.polyFillMode == FillMode::Winding ? region.united(part) : region.xored(part);
    }
    combineClip(region, mode);
    abortPath();
}

// ---- Clipping ----

QRegion Gdi::rasterRegion(const LogicalBox& box)
{
    const QTransform& t = toRaster();
    if (keepsAxes(t)) {
        const QPointF a = t.map(QPointF(box.left, box.top));
        const QPointF b = t.map(QPointF(box.right, box.bottom));
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return {};
        const int x0 = clampToInt(roundToPixel(std::min(a.x(), b.x())));
        const int x1 = clampToInt(roundToPixel(std::max(a.x(), b.x())));
        const int y0 = clampToInt(roundToPixel(std::min(a.y(), b.y())));
        const int y1 = clampToInt(roundToPixel(std::max(a.y(), b.y())));
        return QRegion(x0, y0, x1 - x0, y1 - y0);
    }
    std::vector<QPointF> corners;
    for (QPointF p : {QPointF(box.left, box.top), QPointF(box.right, box.top), QPointF(box.right, box.bottom),
                      QPointF(box.left, box.bottom)})
        corners.push_back(t.map(p));
    return polygonRegion(std::move(corners), Qt::OddEvenFill, painter_.width(), painter_.height());
}

void Gdi::combineClip(const QRegion& region, std::int32_t mode)
{
    const QRegion current = state_.clipped ? state_.clip : QRegion(0, 0, painter_.width(), painter_.height());
    switch (mode) {
    case RegionMode::And: state_.clip = current.intersected(region); break;
    case RegionMode::Or: state_.clip = current.united(region); break;
    case RegionMode::Xor: state_.clip = current.xored(region); break;
    case RegionMode::Diff: state_.clip = current.subtracted(region); break;
    case RegionMode::Copy: state_.clip = region; break;
    default: return;
    }
    state_.clipped = true;
}

void Gdi::intersectClipRect(const LogicalBox& box) { combineClip(rasterRegion(box), RegionMode::And); }

void Gdi::excludeClipRect(const LogicalBox& box) { combineClip(rasterRegion(box), RegionMode::Diff); }

void Gdi::selectClipRegion(const QRegion* deviceRegion, std::int32_t mode)
{
    if (deviceRegion == nullptr) {
        // No region: only a copy means anything, and it removes the clipping.
        if (mode == RegionMode::Copy) {
            state_.clipped = false;
            state_.clip = QRegion();
        }
        return;
    }
    QRegion region;
    for (const QRect& rect : *deviceRegion) {
        const QPointF a = deviceToRaster_.map(QPointF(rect.left(), rect.top()));
        const QPointF b = deviceToRaster_.map(QPointF(double(rect.right()) + 1, double(rect.bottom()) + 1));
        const int x0 = clampToInt(roundToPixel(std::min(a.x(), b.x())));
        const int x1 = clampToInt(roundToPixel(std::max(a.x(), b.x())));
        const int y0 = clampToInt(roundToPixel(std::min(a.y(), b.y())));
        const int y1 = clampToInt(roundToPixel(std::max(a.y(), b.y())));
        region += QRect(x0, y0, x1 - x0, y1 - y0);
    }
    combineClip(region, mode);
}

QRegion Gdi::logicalRegionToRaster(const QRegion& logical)
{
    QRegion region;
    for (const QRect& rect : logical)
        region += rasterRegion({double(rect.left()), double(rect.top()), double(rect.right()) + 1,
                                double(rect.bottom()) + 1});
    return region;
}

void Gdi::selectLogicalClipRegion(const QRegion& logicalRegion)
{
    combineClip(logicalRegionToRaster(logicalRegion), RegionMode::Copy);
}

void Gdi::offsetClipRegion(QPointF offset)
{
    if (!state_.clipped)
        return;
    const QPointF delta = map(offset) - map(QPointF(0, 0));
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y()))
        return;
    state_.clip.translate(clampToInt(roundToPixel(delta.x())), clampToInt(roundToPixel(delta.y())));
}

// ---- Regions ----

void Gdi::fillRegion(const QRegion& logicalRegion, const GdiBrush& brush)
{
    painter_.fillRegion(logicalRegionToRaster(logicalRegion), brush, state_);
}

void Gdi::frameRegion(const QRegion& logicalRegion, const GdiBrush& brush, QPointF stroke)
{
    const QRegion region = logicalRegionToRaster(logicalRegion);
    const QPointF size = map(stroke) - map(QPointF(0, 0));
    const int w = std::clamp(static_cast<int>(std::abs(std::round(size.x()))), 1, 1 << 16);
    const int h = std::clamp(static_cast<int>(std::abs(std::round(size.y()))), 1, 1 << 16);
    // The frame is what the region loses when shrunk by the stroke.
    const QRegion inner = region.intersected(region.translated(w, 0))
                              .intersected(region.translated(-w, 0))
                              .intersected(region.translated(0, h))
                              .intersected(region.translated(0, -h));
    painter_.fillRegion(region.subtracted(inner), brush, state_);
}

void Gdi::invertRegion(const QRegion& logicalRegion)
{
    painter_.invertRegion(logicalRegionToRaster(logicalRegion), state_);
}

void Gdi::paintRegion(const QRegion& logicalRegion) { fillRegion(logicalRegion, state_.brush); }

} // namespace quorvel
