#include "core/exchange/GeoJson.h"

#include "core/exchange/JsonOutput.h"
#include "core/exchange/MembersReadOnce.h"
#include "core/exchange/ShapeReading.h"
#include "core/exchange/TracedPolygons.h"
#include "store/format/PolygonLimits.h"

namespace quorvel {

namespace {

// The reading, value by value. Places: the top level, the collection,
// its "features", one feature, its "properties", its "geometry", the
// geometry's "coordinates" (its rings), the one ring, one position.
class GeoJsonReading final : public ShapeReading {
public:
    explicit GeoJsonReading(PolygonTree& tree) : ShapeReading(tree, "feature", "position") {}

    bool startObject() override
    {
        if (place_ == Place::Top) {
            collectionMembers_.start();
            return enter(Place::Collection);
        }
        if (place_ == Place::Features) {
            startShape();
            feature_ = {};
            featureMembers_.start();
            return enter(Place::Feature);
        }
        if (place_ == Place::Feature && key_ == "properties") {
            propertiesMembers_.start();
            return enter(Place::Properties);
        }
        if (place_ == Place::Feature && key_ == "geometry") {
            feature_.hasGeometry = true;
            geometryMembers_.start();
            return enter(Place::Geometry);
        }
        return member("an object");
    }
    void key(std::string_view name) override
    {
        key_ = name;
        switch (place_) {
        case Place::Collection:
            if (collectionMembers_.repeats(name))
                fail(repeatedMemberText("a GeoJSON file", name));
            break;
        case Place::Feature:
            if (featureMembers_.repeats(name))
                failShape(repeatedMemberText("a feature", name));
            break;
        case Place::Properties:
            if (propertiesMembers_.repeats(name))
                failShape(repeatedMemberText("a feature's \"properties\"", name));
            break;
        case Place::Geometry:
            if (geometryMembers_.repeats(name))
                failShape(repeatedMemberText("a geometry", name));
            break;
        default: break;
        }
    }
    void endObject() override
    {
        switch (place_) {
        case Place::Collection:
            if (!isCollection_ || !hasFeatures_)
                fail("a GeoJSON file here is a \"FeatureCollection\" with its \"features\"");
            place_ = Place::Top;
            break;
        case Place::Feature: endFeature(); break;
        case Place::Properties: place_ = Place::Feature; break;
        case Place::Geometry:
            if (!feature_.isPolygon || !feature_.hasCoordinates)
                failShape("a geometry here is a \"Polygon\" with its \"coordinates\"");
            place_ = Place::Feature;
            break;
        default: break;
        }
    }
    bool startArray() override
    {
        if (place_ == Place::Collection && key_ == "features") {
            hasFeatures_ = true;
            return enter(Place::Features);
        }
        if (place_ == Place::Geometry && key_ == "coordinates") {
            feature_.hasCoordinates = true;
            return enter(Place::Rings);
        }
        if (place_ == Place::Rings) {
            if (feature_.rings++ > 0)
                failShape("the polygon has holes (more than one ring), which a polygon of the editor has not");
            startCorners(kMaxCorners + 1); // the corners and the first again
            return enter(Place::Ring);
        }
        if (place_ == Place::Ring) {
            startCorner();
            return enter(Place::Position);
        }
        return member("an array");
    }
    void endArray() override
    {
        switch (place_) {
        case Place::Features: place_ = Place::Collection; break;
        case Place::Rings: place_ = Place::Geometry; break;
        case Place::Ring: endRing(); break;
        case Place::Position:
            endCorner();
            place_ = Place::Ring;
            break;
        default: break;
        }
    }
    void string(std::string_view text) override
    {
        if (isMember(Place::Collection, "type")) {
            isCollection_ = text == "FeatureCollection";
            if (!isCollection_)
                fail("a GeoJSON file here is a \"FeatureCollection\", and this is a \"" + std::string(text) + "\"");
        } else if (isMember(Place::Feature, "type")) {
            if (text != "Feature")
                failShape("each of \"features\" is a \"Feature\", and this is a \"" + std::string(text) + "\"");
        } else if (isMember(Place::Geometry, "type")) {
            feature_.isPolygon = text == "Polygon";
            if (!feature_.isPolygon)
                failShape("only Polygon geometries convert, and this is a \"" + std::string(text) + "\"");
        } else if (isMember(Place::Properties, "label")) {
            setLabel(text);
        } else {
            member("a string");
        }
    }
    void number(double value) override
    {
        if (place_ == Place::Position)
            cornerNumber(value);
        else
            member("a number");
    }
    void boolean(bool) override { member("true or false"); }
    void null() override
    {
        // A null label or property list is as good as none.
        if (!isMember(Place::Feature, "properties") && !isMember(Place::Properties, "label"))
            member("null");
    }

private:
    // Each place has exactly one parent, so a single variable is enough to find the way back and
    // no stack is needed.
    enum class Place { Top, Collection, Features, Feature, Properties, Geometry, Rings, Ring, Position };

    // What has been seen of the feature being read; startObject() resets it for each one.
    struct Feature {
        bool hasGeometry = false;
        bool isPolygon = false;
        bool hasCoordinates = false;
        int rings = 0;
    };

    // Returns true so that a start handler can change place and accept the container in one
    // statement.
    bool enter(Place place)
    {
        place_ = place;
        return true;
    }
    bool isMember(Place place, std::string_view key) const { return place_ == place && key_ == key; }

    // A value where the reading does not go: a member not read, which is
    // skipped, or a value of the wrong type, which fails.
    bool member(const char* what) const
    {
        const std::string found = ", and this is " + std::string(what);
        // The cases without a return count on fail and failShape not coming back; if one did,
        // control would run on into the next case.
        switch (place_) {
        case Place::Top: fail("a GeoJSON file is a JSON object" + found);
        case Place::Collection:
            // A member that is read gets here only with a value of the wrong type, since the
            // handlers take the right one first. Other names return false, which skips a container
            // and means nothing for a plain value.
            if (key_ == "features" || key_ == "type")
                fail("\"" + key_ + "\" of the collection is " + (key_ == "type" ? "a string" : "a list") + found);
            return false;
        case Place::Features: fail("each of \"features\" is an object" + found);
        case Place::Feature:
            if (key_ == "geometry" || key_ == "properties" || key_ == "type")
                failShape("\"" + key_ + "\" is " + (key_ == "type" ? "a string" : "an object") + found);
            return false;
        case Place::Properties:
            if (key_ == "label")
                failShape("\"label\" is a string" + found);
            return false;
        case Place::Geometry:
            if (key_ == "coordinates" || key_ == "type")
                failShape("\"" + key_ + "\" of the geometry is " + (key_ == "type" ? "a string" : "a list") + found);
            return false;
        case Place::Rings: failShape("each ring is a list of positions" + found);
        case Place::Ring: failShape("each position is [x, y]" + found);
        case Place::Position: failShape("a position is two numbers [x, y], and this holds " + std::string(what));
        }
        return false;
    }

    // A ring ends with its first corner, which is not a corner of its own.
    void endRing()
    {
        // A triangle arrives as the four positions A, B, C, A and keeps three corners. The size is
        // tested first because front() and back() need a corner to look at, and because a lone
        // position would equal itself and leave nothing after the pop.
        std::vector<TPoint>& corners = this->corners();
        if (corners.size() < 2 || corners.front() != corners.back())
            failShape("a ring ends with its first position again, and this one does not");
        corners.pop_back();
        place_ = Place::Rings;
    }

    void endFeature()
    {
        // A feature whose "coordinates" is an empty list passes: hasCoordinates is set when the
        // list starts, and no ring is demanded. That is how writeFeature writes a polygon without
        // corners.
        if (!feature_.hasGeometry)
            failShape("a feature here has a Polygon \"geometry\", and this one has none");
        finishShape();
        place_ = Place::Features;
    }

    Place place_ = Place::Top;
    std::string key_; // the member whose value comes next
    bool isCollection_ = false;
    bool hasFeatures_ = false;
    Feature feature_;
    MembersReadOnce<2> collectionMembers_{{"type", "features"}};
    MembersReadOnce<3> featureMembers_{{"type", "properties", "geometry"}};
    MembersReadOnce<1> propertiesMembers_{{"label"}};
    MembersReadOnce<2> geometryMembers_{{"type", "coordinates"}};
};

void writeFeature(JsonWriter& writer, std::string_view label, std::span<const TPoint> corners)
{
    writer.StartObject();
    writer.Key("type");
    writer.String("Feature");
    writer.Key("properties");
    writer.StartObject();
    writer.Key("label");
    writeJsonLabel(writer, label);
    writer.EndObject();
    writer.Key("geometry");
    writer.StartObject();
    writer.Key("type");
    writer.String("Polygon");
    writer.Key("coordinates");
    writer.StartArray();
    // The ring is closed by writing the first corner again, so three corners give four positions.
    // With no corners front() would be undefined, and "coordinates" is left as an empty list.
    if (!corners.empty()) {
        writer.StartArray();
        for (const TPoint corner : corners)
            writeJsonCorner(writer, corner);
        writeJsonCorner(writer, corners.front());
        writer.EndArray();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
}

} // namespace

void readGeoJson(std::string_view text, const std::string& file, PolygonTree& tree)
{
    GeoJsonReading reading(tree);
    readJson(text, file, reading);
}

// On return the last bytes can still be waiting in out; they reach its sink at out.finish(), which
// is not called here.
void writeGeoJson(const TracedPolygons& polygons, OutputPieces& out)
{
    JsonWriter writer(out);
    layOutJson(writer);
    writer.StartObject();
    writer.Key("type");
    writer.String("FeatureCollection");
    writer.Key("features");
    writer.StartArray();
    for (std::size_t i = 0; i < polygons.size(); ++i)
        writeFeature(writer, polygons.label(i), polygons.points(i));
    writer.EndArray();
    writer.EndObject();
    out.Put('\n');
}

} // namespace quorvel
