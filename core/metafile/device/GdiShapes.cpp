// Lines, polygons, curves and boxed shapes: each mapped to raster pixels,
// then drawn now or added to the open path.
#include "core/metafile/device/Gdi.h"

#include "core/metafile/device/GdiGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace quorvel {

namespace {

// Steps for a sweep of a curve of this radius in pixels, so that no chord
// strays more than a quarter of a pixel from it.
int arcSteps(double radius, double sweep)
{
    const int full = !(radius > 0)
        ? 4
        : static_cast<int>(std::clamp(std::ceil(std::numbers::pi * std::sqrt(8 * radius)), 8.0, 8192.0));
    return std::max(1, static_cast<int>(std::ceil(full * std::abs(sweep) / (2 * std::numbers::pi))));
}

// A box in raster pixels with GDI's rule for boxed shapes: the corners are
// rounded to pixels and the right and bottom edges left out. Only for a mapping
// that keeps axes; nothing when the box lies beyond any number.
std::optional<QRectF> rasterBox(const QTransform& t, const LogicalBox& box)
{
    const QPointF a = t.map(QPointF(box.left, box.top));
    const QPointF b = t.map(QPointF(box.right, box.bottom));
    if (!finite(a) || !finite(b))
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

// Where a boxed shape is worked out: on the raster when the mapping keeps
// axes, by GDI's rule for boxed shapes; else in logical units, its points
// mapped after.
struct ShapeFrame {
    bool onRaster = false;
    std::optional<QRectF> box;

    ShapeFrame(const QTransform& t, const LogicalBox& logical)
        : onRaster(keepsAxes(t)), box(onRaster ? rasterBox(t, logical) : logicalRect(logical))
    {
    }
    void toRaster(const QTransform& t, std::vector<QPointF>& points) const
    {
        if (!onRaster) {
            for (QPointF& p : points)
                p = t.map(p);
        }
    }
};

// Points on the ellipse inside box (corner to corner) from angle `from`
// through `sweep` radians, angles as on the raster (y down).
std::vector<QPointF> ellipseArc(const QRectF& box, double from, double sweep, bool includeStart)
{
    const QPointF centre = box.center();
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const int steps = arcSteps(std::max(std::abs(rx), std::abs(ry)), sweep);
    std::vector<QPointF> points;
    points.reserve(std::size_t(steps) + 1);
    for (int i = includeStart ? 0 : 1; i <= steps; ++i) {
        const double angle = from + sweep * i / steps;
        points.emplace_back(centre.x() + rx * std::cos(angle), centre.y() + ry * std::sin(angle));
    }
    return points;
}

std::vector<QPointF> bezierPoints(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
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

} // namespace

// ---- Drawing a shape ----

double Gdi::penWidthPixels()
{
    const GdiPen& pen = state_.pen;
    if (pen.cosmetic || pen.width <= 0)
        return 1;
    return pen.width * std::sqrt(std::abs(toRaster().determinant()));
}

StrokeScale Gdi::strokeScale() { return {penWidthPixels(), std::sqrt(std::abs(toRaster().determinant()))}; }

const DcState& Gdi::strokeState()
{
    state_.pen.color = currentColor(state_.pen.colorSource, state_.pen.color, state_);
    return state_;
}

void Gdi::strokeNow(const Figures& figures) { painter_.stroke(figures, strokeState(), strokeScale()); }

void Gdi::draw(Figures figures, bool fill)
{
    if (pathOpen_) {
        appendToPath(std::move(figures), false);
        return;
    }
    if (fill)
        painter_.fillAndStroke(figures, state_.brush, strokeState(), strokeScale());
    else
        strokeNow(figures);
}

void Gdi::drawFromCurrent(Figure figure)
{
    Figures figures{std::move(figure)};
    if (pathOpen_)
        appendToPath(std::move(figures), true);
    else
        strokeNow(figures);
}

Figure Gdi::mapFigure(std::span<const QPointF> points, bool closed)
{
    Figure figure;
    figure.closed = closed;
    figure.points.reserve(points.size());
    for (QPointF p : points)
        figure.points.push_back(map(p));
    return figure;
}

Figures Gdi::mapFigures(const std::vector<std::vector<QPointF>>& parts, bool closed)
{
    Figures figures;
    for (const auto& part : parts) {
        if (part.size() >= 2)
            figures.push_back(mapFigure(part, closed));
    }
    return figures;
}

// ---- Lines and polygons ----

void Gdi::moveTo(QPointF point)
{
    state_.currentPosition = point;
    pathFigureOpen_ = false;
}

void Gdi::lineTo(QPointF point)
{
    Figure figure{{map(state_.currentPosition), map(point)}, false};
    state_.currentPosition = point;
    drawFromCurrent(std::move(figure));
}

void Gdi::polyline(std::span<const QPointF> points)
{
    if (points.size() >= 2)
        draw({mapFigure(points, false)}, false);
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
    drawFromCurrent(std::move(figure));
}

void Gdi::polygon(std::span<const QPointF> points)
{
    if (points.size() >= 2)
        draw({mapFigure(points, true)}, true);
}

void Gdi::polyPolygon(const std::vector<std::vector<QPointF>>& polygons) { draw(mapFigures(polygons, true), true); }

void Gdi::polyPolyline(const std::vector<std::vector<QPointF>>& polylines)
{
    draw(mapFigures(polylines, false), false);
}

// ---- Curves ----

Figure Gdi::bezierFigure(QPointF start, std::span<const QPointF> controls)
{
    Figure figure;
    QPointF previous = start;
    figure.points.push_back(map(previous));
    for (std::size_t i = 0; i + 2 < controls.size(); i += 3) {
        const auto part = bezierPoints(map(previous), map(controls[i]), map(controls[i + 1]), map(controls[i + 2]));
        figure.points.insert(figure.points.end(), part.begin(), part.end());
        previous = controls[i + 2];
    }
    return figure;
}

void Gdi::polyBezier(std::span<const QPointF> points)
{
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    draw({bezierFigure(points[0], points.subspan(1))}, false);
}

void Gdi::polyBezierTo(std::span<const QPointF> points)
{
    if (points.size() < 3 || points.size() % 3 != 0)
        return;
    Figure figure = bezierFigure(state_.currentPosition, points);
    state_.currentPosition = points.back();
    drawFromCurrent(std::move(figure));
}

void Gdi::angleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees)
{
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees) || !std::isfinite(radius))
        return;
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const double start = startDegrees * std::numbers::pi / 180;
    const double sweep = sweepDegrees * std::numbers::pi / 180;
    const int steps = arcSteps(radius * std::sqrt(std::abs(toRaster().determinant())), sweep);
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
    drawFromCurrent(std::move(figure));
}

// ---- Boxed shapes ----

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

void Gdi::ellipse(const LogicalBox& box)
{
    const QTransform& t = toRaster();
    const ShapeFrame frame(t, box);
    Figure figure{{}, true};
    if (frame.box) {
        figure.points = ellipseArc(*frame.box, 0, 2 * std::numbers::pi, false);
        frame.toRaster(t, figure.points);
    }
    draw({std::move(figure)}, true);
}

void Gdi::roundRect(const LogicalBox& box, QPointF corner)
{
    const QTransform& t = toRaster();
    const ShapeFrame frame(t, box);
    if (!frame.box)
        return;
    const QRectF& r = *frame.box;
    double cw = std::abs(corner.x());
    double ch = std::abs(corner.y());
    if (frame.onRaster) {
        cw *= std::abs(t.m11());
        ch *= std::abs(t.m22());
    }
    cw = std::min(cw, r.width());
    ch = std::min(ch, r.height());
    Figure figure;
    figure.closed = true;
    const double pi = std::numbers::pi;
    const auto addCorner = [&](double x, double y, double from) {
        const auto part = ellipseArc(QRectF(x, y, cw, ch), from, pi / 2, true);
        figure.points.insert(figure.points.end(), part.begin(), part.end());
    };
    addCorner(r.right() - cw, r.top(), -pi / 2);
    addCorner(r.right() - cw, r.bottom() - ch, 0);
    addCorner(r.left(), r.bottom() - ch, pi / 2);
    addCorner(r.left(), r.top(), pi);
    frame.toRaster(t, figure.points);
    draw({std::move(figure)}, true);
}

std::vector<QPointF> Gdi::arcPoints(const LogicalBox& box, QPointF start, QPointF end)
{
    // Counterclockwise is as seen with y down, and a mapping that turns y
    // over turns the direction with it.
    const QTransform& t = toRaster();
    const ShapeFrame frame(t, box);
    if (!frame.box)
        return {};
    const QRectF r = *frame.box;
    bool clockwise = state_.arcClockwise;
    if (frame.onRaster) {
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
    frame.toRaster(t, points);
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
    case ArcKind::ArcTo:
        // A line from the current position to the arc's start, then the arc;
        // the current position ends at the arc's end.
        figure.points.insert(figure.points.begin(), map(state_.currentPosition));
        state_.currentPosition = toRaster().inverted().map(figure.points.back());
        drawFromCurrent(std::move(figure));
        break;
    }
}

void Gdi::setPixel(QPointF point, TColor color)
{
    const QPointF p = map(point);
    if (!finite(p))
        return;
    painter_.setPixel(roundToPixel(p.x()), roundToPixel(p.y()), color, state_);
}

} // namespace quorvel
