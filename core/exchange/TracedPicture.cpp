#include "core/exchange/TracedPicture.h"

#include "core/Graphic.h"
#include "core/Raster.h"
#include "core/exchange/LabelText.h"
#include "core/picture/PictureFormats.h"
#include "store/Utf8.h"

#include <filesystem>

namespace quorvel {

namespace {

// The path from the output's folder to the picture. File names are bytes;
// one that is not UTF-8 is read as Windows-1252, as the windows show it.
std::string nameFromOutput(const std::string& path, const std::string& outputPath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path picture = fs::absolute(path, error).lexically_normal();
    const fs::path folder = fs::absolute(outputPath, error).lexically_normal().parent_path();
    fs::path relative = picture.lexically_relative(folder);
    if (error || relative.empty())
        relative = path;
    const std::string name = relative.generic_string();
    return isUtf8(name) ? name : labelAsUtf8(name);
}

} // namespace

TracedPicture readTracedPicture(const std::string& path, const std::string& outputPath, bool withPixels)
{
    std::unique_ptr<Graphic> graphic = loadPictureFile(path);
    TracedPicture picture;
    picture.name = nameFromOutput(path, outputPath);
    picture.width = graphic->width();
    picture.height = graphic->height();
    if (withPixels) {
        // As the editor paints a picture it opens: on a white raster of its size.
        picture.pixels = std::make_unique<Raster>(picture.width, picture.height);
        picture.pixels->canvas().Draw(0, 0, graphic.get());
    }
    return picture;
}

} // namespace quorvel
