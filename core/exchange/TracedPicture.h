#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorvel {

class Raster;

// The picture the polygons were traced over, as the written formats name it.
struct TracedPicture {
    // The picture file's name as written into the output (UTF-8): relative to
    // the output's folder, where LabelMe looks for it.
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The picture's pixels, for the formats that show it (SVG); only when
    // asked for.
    std::unique_ptr<Raster> pixels;
};

// The picture at path, read as the editor reads pictures (loadPictureFile),
// named relative to the folder of outputPath. With withPixels it is also
// painted as the editor shows it. Fails with the editor's messages.
TracedPicture readTracedPicture(const std::string& path, const std::string& outputPath, bool withPixels);

} // namespace quorvel
