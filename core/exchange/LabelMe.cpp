#include "core/exchange/LabelMe.h"

#include "core/exchange/JsonOutput.h"
#include "core/exchange/MembersReadOnce.h"
#include "core/exchange/ShapeReading.h"
#include "core/exchange/TracedPicture.h"
#include "core/exchange/TracedPolygons.h"
#include "store/format/PolygonLimits.h"

namespace quorvel {

namespace {

// The reading, value by value. Places: the top level, the file's object, its
// "shapes", one shape, its "points", one point.
class LabelMeReading final : public ShapeReading {
public:
    explicit LabelMeReading(PolygonTree& tree) : ShapeReading(tree, "shape", "point") {}

    bool startObject() override
    {
        switch (place_) {
        case Place::Top:
            place_ = Place::File;
            fileMembers_.start();
            return true;
        case Place::Shapes:
            startShape();
            shapeMembers_.start();
            hasPoints_ = false;
            place_ = Place::Shape;
            return true;
        case Place::File:
        case Place::Shape: member("an object"); return false;
        default: unexpected("an object");
        }
    }
    void key(std::string_view name) override
    {
        key_ = name;
        if (place_ == Place::File && fileMembers_.repeats(name))
            fail(repeatedMemberText("a LabelMe file", name));
        if (place_ == Place::Shape && shapeMembers_.repeats(name))
            failShape(repeatedMemberText("a shape", name));
    }
    void endObject() override
    {
        if (place_ == Place::Shape) {
            if (!hasPoints_)
                failShape("a shape has \"points\", and this one has none");
            finishShape();
            place_ = Place::Shapes;
        } else if (place_ == Place::File) {
            if (!hasShapes_)
                fail("a LabelMe file has \"shapes\", and this one has none");
            place_ = Place::Top;
        }
    }
    bool startArray() override
    {
        if (place_ == Place::File && key_ == "shapes") {
            hasShapes_ = true;
            place_ = Place::Shapes;
        } else if (place_ == Place::Shape && key_ == "points") {
            hasPoints_ = true;
            startCorners(kMaxCorners);
            place_ = Place::Points;
        } else if (place_ == Place::Points) {
            startCorner();
            place_ = Place::Point;
        } else if (place_ == Place::File || place_ == Place::Shape) {
            member("an array");
            return false;
        } else {
            unexpected("an array");
        }
        return true;
    }
    void endArray() override
    {
        switch (place_) {
        case Place::Shapes: place_ = Place::File; break;
        case Place::Points: place_ = Place::Shape; break;
        case Place::Point:
            endCorner();
            place_ = Place::Points;
            break;
        default: break;
        }
    }
    void string(std::string_view text) override
    {
        if (place_ == Place::Shape && key_ == "label") {
            setLabel(text);
        } else if (place_ == Place::Shape && key_ == "shape_type") {
            if (text != "polygon")
                failShape("only polygons convert, and this shape is a \"" + std::string(text) + "\"");
        } else {
            member("a string");
        }
    }
    void number(double value) override
    {
        if (place_ == Place::Point)
            cornerNumber(value);
        else
            member("a number");
    }
    void boolean(bool) override { member("true or false"); }
    void null() override
    {
        // A null label or shape type is as good as none.
        if (!(place_ == Place::Shape && (key_ == "label" || key_ == "shape_type")))
            member("null");
    }

private:
    // One value per level of nesting, each with a single parent, so the end of a container knows
    // where to go back to without a stack.
    enum class Place { Top, File, Shapes, Shape, Points, Point };

    // A value of a member (in the file's object or a shape) that is not
    // read; those that are read must be of their type.
    void member(const char* what)
    {
        if (place_ == Place::File) {
            if (key_ == "shapes")
                fail("\"shapes\" is a list of shapes, and this is " + std::string(what));
            return;
        }
        if (place_ == Place::Shape) {
            if (key_ == "points")
                failShape("\"points\" is a list of [x, y], and this is " + std::string(what));
            if (key_ == "label" || key_ == "shape_type")
                failShape("\"" + key_ + "\" is a string, and this is " + std::string(what));
            return;
        }
        // Outside the file's object and a shape there are no members to pass over, so any value
        // that gets here is an error.
        unexpected(what);
    }
    [[noreturn]] void unexpected(const char* what) const
    {
        switch (place_) {
        case Place::Shapes: fail("each of \"shapes\" is an object, and this is " + std::string(what));
        case Place::Points: failShape("each of \"points\" is [x, y], and this is " + std::string(what));
        case Place::Point: failShape("a point is two numbers [x, y], and this holds " + std::string(what));
        // Stands for the top level alone: member() and the start handlers deal with File and Shape
        // before calling this.
        default: fail("a LabelMe file is a JSON object, and this is " + std::string(what));
        }
    }

    Place place_ = Place::Top;
    std::string key_; // the member whose value comes next
    bool hasShapes_ = false;
    bool hasPoints_ = false;
    MembersReadOnce<1> fileMembers_{{"shapes"}};
    MembersReadOnce<3> shapeMembers_{{"label", "points", "shape_type"}};
};

// A polygon without corners gets an empty "points" list, which the reading accepts. "group_id" and
// "flags" carry nothing from the polygon and are passed over when read back.
void writeShape(JsonWriter& writer, std::string_view label, std::span<const TPoint> corners)
{
    writer.StartObject();
    writer.Key("label");
    writeJsonLabel(writer, label);
    writer.Key("points");
    writer.StartArray();
    for (const TPoint corner : corners)
        writeJsonCorner(writer, corner);
    writer.EndArray();
    writer.Key("group_id");
    writer.Null();
    writer.Key("shape_type");
    writer.String("polygon");
    writer.Key("flags");
    writer.StartObject();
    writer.EndObject();
    writer.EndObject();
}

} // namespace

void readLabelMe(std::string_view text, const std::string& file, PolygonTree& tree)
{
    LabelMeReading reading(tree);
    readJson(text, file, reading);
}

void writeLabelMe(const TracedPolygons& polygons, const TracedPicture* picture, OutputPieces& out)
{
    JsonWriter writer(out);
    layOutJson(writer);
    writer.StartObject();
    // The layout of LabelMe 5, which later versions read too.
    writer.Key("version");
    writer.String("5.0.1");
    writer.Key("flags");
    writer.StartObject();
    writer.EndObject();
    writer.Key("shapes");
    writer.StartArray();
    for (std::size_t i = 0; i < polygons.size(); ++i)
        writeShape(writer, polygons.label(i), polygons.points(i));
    writer.EndArray();
    writer.Key("imagePath");
    // The name is written as UTF-8 as it stands, not through writeJsonLabel, which would convert
    // it from Windows-1252 and garble characters beyond ASCII.
    if (picture != nullptr)
        writeJsonText(writer, picture->name);
    else
        writer.Null();
    writer.Key("imageData");
    writer.Null();
    writer.Key("imageHeight");
    picture != nullptr ? writer.Int(picture->height) : writer.Null();
    writer.Key("imageWidth");
    picture != nullptr ? writer.Int(picture->width) : writer.Null();
    writer.EndObject();
    out.Put('\n');
}

} // namespace quorvel
