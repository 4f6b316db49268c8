#include "core/editor/edit/PolygonEdits.h"

#include "core/editor/EditHistory.h"
#include "core/editor/edit/EditablePolygons.h"
#include "store/Failure.h"
#include "store/format/PointReading.h"
#include "store/format/PolygonLimits.h"
#include "store/format/QuotedLabel.h"
#include "store/format/TreeShape.h"
#include "store/tree/PolygonTree.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// The reader takes ten characters of a coordinate after its first two.
constexpr std::size_t kReadCharacters = 10;

// label with its number replaced by value, or a failure when the reader
// would not read all of it.
std::string coordinateLabel(std::string_view label, std::int64_t value)
{
    const std::string number = std::to_string(value);
    if (value < INT32_MIN || value > INT32_MAX || number.size() > kReadCharacters)
        throw Failure("La coordenada " + number + " no cabe en la etiqueta \"" + quotedLabel(label) + "\"");
    return std::string(label.substr(0, 2)) + number;
}

// The n of a label "Point n" as the capture writes it.
std::optional<std::int64_t> pointIndex(std::string_view label)
{
    constexpr std::string_view kPrefix = "Point ";
    if (!label.starts_with(kPrefix))
        return std::nullopt;
    label.remove_prefix(kPrefix.size());
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(label.data(), label.data() + label.size(), n);
    if (error != std::errc() || end != label.data() + label.size() || label.empty() || label[0] == '-')
        return std::nullopt;
    return n;
}

} // namespace

TreeNode& PolygonEdits::editable(TreeNode* polygon)
{
    if (!polygons_.isEditable(polygon))
        throw Failure("Ese polígono no se puede editar");
    return *polygon;
}

TreeNode& PolygonEdits::cornerOf(TreeNode& polygon, int corner)
{
    if (corner < 0 || corner >= polygon.childCount())
        throw Failure("El polígono \"" + quotedLabel(polygon.label()) + "\" no tiene el punto "
                      + std::to_string(corner));
    return *polygon.child(corner);
}

void PolygonEdits::moveCorner(TreeNode* polygon, int corner, TPoint to)
{
    // The point is looked at first: a point without its coordinates is why
    // its polygon cannot be edited, and the user is told so.
    if (polygon == nullptr)
        throw Failure("Ese polígono no se puede editar");
    TreeNode& point = cornerOf(*polygon, corner);
    if (!std::holds_alternative<TPoint>(readPointOrFailure(point)))
        throw Failure("No se puede mover el punto \"" + quotedLabel(point.label())
                      + "\": le faltan las coordenadas o no se pueden leer");
    editable(polygon);
    TreeNode* x = point.child(0);
    TreeNode* y = point.child(1);
    history_.setLabels({{x, coordinateLabel(x->label(), to.X)}, {y, coordinateLabel(y->label(), to.Y)}});
}

void PolygonEdits::movePolygon(TreeNode* polygon, std::int32_t dx, std::int32_t dy)
{
    TreeNode& moved = editable(polygon);
    std::vector<EditHistory::LabelEdit> edits;
    edits.reserve(2 * static_cast<std::size_t>(moved.childCount()));
    for (int i = 0; i < moved.childCount(); ++i) {
        TreeNode* point = moved.child(i);
        const TPoint at = readPoint(*point);
        TreeNode* x = point->child(0);
        TreeNode* y = point->child(1);
        edits.push_back({x, coordinateLabel(x->label(), std::int64_t{at.X} + dx)});
        edits.push_back({y, coordinateLabel(y->label(), std::int64_t{at.Y} + dy)});
    }
    history_.setLabels(std::move(edits));
}

int PolygonEdits::insertCorner(TreeNode* polygon, int after, TPoint at)
{
    TreeNode& into = editable(polygon);
    if (into.childCount() >= kMaxCorners)
        throw Failure("Un polígono tiene como máximo " + std::to_string(kMaxCorners) + " puntos");
    if (after < 0 || after >= std::max(into.childCount(), 1))
        throw Failure("El polígono \"" + quotedLabel(into.label()) + "\" no tiene el punto " + std::to_string(after));
    std::int64_t next = 0;
    for (int i = 0; i < into.childCount(); ++i)
        if (const std::optional<std::int64_t> n = pointIndex(into.child(i)->label()))
            next = std::max(next, *n + 1);
    if (next > INT32_MAX)
        throw Failure("No queda un número libre para un punto nuevo en el polígono \"" + quotedLabel(into.label())
                      + "\"");
    const int row = into.childCount() == 0 ? 0 : after + 1;
    PolygonTree& tree = polygons_.tree();
    history_.insertSubtree(&into, row, pointLabel(static_cast<std::int32_t>(next)), [&](TreeNode* point) {
        tree.appendChild(point, xLabel(at.X));
        tree.appendChild(point, yLabel(at.Y));
    });
    return row;
}

void PolygonEdits::deleteCorner(TreeNode* polygon, int corner)
{
    TreeNode& from = editable(polygon);
    history_.deleteSubtree(&cornerOf(from, corner));
}

void PolygonEdits::deletePolygon(TreeNode* polygon) { history_.deleteSubtree(&editable(polygon)); }

void PolygonEdits::renamePolygon(TreeNode* polygon, std::string_view label)
{
    TreeNode& renamed = editable(polygon);
    if (renamed.label() != label) // the same name is no edit
        history_.setLabel(&renamed, label);
}

} // namespace quorvel
