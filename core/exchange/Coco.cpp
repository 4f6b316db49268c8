/*
 * Streams the polygons and their picture as one JSON object, written piece by piece as the writer
 * is called. writeCoco() opens the object and writes images, categories and annotations in turn,
 * with one writeAnnotation() call per polygon. An annotation refers to its picture and category
 * only through the shared id constants. Each key must be followed by its value and each Start by
 * its matching End, or the output is not valid JSON.
 */
#include "core/exchange/Coco.h"

#include "core/exchange/JsonOutput.h"
#include "core/exchange/TracedPicture.h"
#include "core/exchange/TracedPolygons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quorvel {

namespace {

constexpr int kImageId = 1;
constexpr int kCategoryId = 1;

struct Box {
    std::int64_t x = 0, y = 0, width = 0, height = 0;
};

Box boundingBox(std::span<const TPoint> corners)
{
    // With no corners minmax_element returns end iterators, which must not be dereferenced, so the
    // box stays all zeros.
    if (corners.empty())
        return {};
    const auto [left, right]
        = std::minmax_element(corners.begin(), corners.end(), [](TPoint a, TPoint b) { return a.X < b.X; });
    const auto [top, bottom]
        = std::minmax_element(corners.begin(), corners.end(), [](TPoint a, TPoint b) { return a.Y < b.Y; });
    // Widened before subtracting: two 32-bit coordinates can lie up to 2^32 - 1 apart, which
    // overflows a 32-bit int.
    return {left->X, top->Y, std::int64_t{right->X} - left->X, std::int64_t{bottom->Y} - top->Y};
}

void writeAnnotation(JsonWriter& writer, std::size_t index, std::string_view label, std::span<const TPoint> corners)
{
    writer.StartObject();
    writer.Key("id");
    // Ids count from 1, so polygon 0 becomes annotation 1.
    writer.Uint64(index + 1);
    writer.Key("image_id");
    writer.Int(kImageId);
    writer.Key("category_id");
    writer.Int(kCategoryId);
    writer.Key("segmentation");
    writer.StartArray();
    // A polygon without corners gets an empty "segmentation" list, not a list holding an empty
    // ring.
    if (!corners.empty()) {
        writer.StartArray();
        for (const TPoint corner : corners) {
            writer.Int(corner.X);
            writer.Int(corner.Y);
        }
        writer.EndArray();
    }
    writer.EndArray();
    writer.Key("area");
    writer.Double(shoelaceArea(corners));
    const Box box = boundingBox(corners);
    writer.Key("bbox");
    writer.StartArray();
    writer.Int64(box.x);
    writer.Int64(box.y);
    writer.Int64(box.width);
    writer.Int64(box.height);
    writer.EndArray();
    writer.Key("iscrowd");
    writer.Int(0);
    writer.Key("attributes");
    writer.StartObject();
    writer.Key("label");
    writeJsonLabel(writer, label);
    writer.EndObject();
    writer.EndObject();
}

void writeImage(JsonWriter& writer, const TracedPicture& picture)
{
    writer.StartObject();
    writer.Key("id");
    writer.Int(kImageId);
    writer.Key("file_name");
    writeJsonText(writer, picture.name);
    writer.Key("width");
    writer.Int(picture.width);
    writer.Key("height");
    writer.Int(picture.height);
    writer.EndObject();
}

} // namespace

double shoelaceArea(std::span<const TPoint> corners) noexcept
{
    // In doubles, as sums of products of 32-bit coordinates can pass 2^63:
    // exact while the coordinates stay within 2^26 (67 million pixels), far
    // beyond any picture, and close beyond.
    double twiceArea = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const TPoint a = corners[i];
        const TPoint b = corners[(i + 1) % corners.size()];
        // Corners (0,0), (4,0), (4,3) add 0, 12 and 0, which gives an area of 6.
        twiceArea += double(a.X) * double(b.Y) - double(b.X) * double(a.Y);
    }
    // The sum's sign depends on which way round the corners run; the absolute value gives both
    // directions the same area.
    return std::abs(twiceArea) / 2;
}

void writeCoco(const TracedPolygons& polygons, const TracedPicture& picture, OutputPieces& out)
{
    JsonWriter writer(out);
    layOutJson(writer);
    writer.StartObject();
    writer.Key("images");
    writer.StartArray();
    writeImage(writer, picture);
    writer.EndArray();
    writer.Key("categories");
    writer.StartArray();
    writer.StartObject();
    writer.Key("id");
    writer.Int(kCategoryId);
    writer.Key("name");
    writer.String("polygon");
    writer.Key("supercategory");
    writer.String("");
    writer.EndObject();
    writer.EndArray();
    writer.Key("annotations");
    writer.StartArray();
    for (std::size_t i = 0; i < polygons.size(); ++i)
        writeAnnotation(writer, i, polygons.label(i), polygons.points(i));
    writer.EndArray();
    writer.EndObject();
    out.Put('\n');
}

} // namespace quorvel
