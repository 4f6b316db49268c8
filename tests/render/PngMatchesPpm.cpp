// png-matches-ppm PNG PPM: exits 0 when the PNG decodes to the very pixels of
// the binary PPM (P6, 255), and 1 naming the first difference otherwise. The
// render tests use it to hold the tool's PNG to the pixels of its PPM.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>

namespace {

struct Rgb {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> bytes; // R, G, B per pixel, rows top down
};

bool readPng(const char* path, Rgb& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.bytes.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.bytes.data(), 0, nullptr) != 0;
}

bool readPpm(const char* path, Rgb& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    if (!in || magic != "P6" || maximum != 255)
        return false;
    in.get(); // the one whitespace byte before the pixels
    picture.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return picture.bytes.size() == std::size_t(picture.width) * picture.height * 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: png-matches-ppm PNG PPM\n", stderr);
        return 2;
    }
    Rgb png;
    Rgb ppm;
    if (!readPng(argv[1], png) || !readPpm(argv[2], ppm)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    if (png.width != ppm.width || png.height != ppm.height) {
        std::fprintf(stderr, "sizes differ: %u x %u against %u x %u\n", png.width, png.height, ppm.width, ppm.height);
        return 1;
    }
    for (std::size_t i = 0; i < png.bytes.size(); ++i) {
        if (png.bytes[i] != ppm.bytes[i]) {
            const std::size_t pixel = i / 3;
            std::fprintf(stderr, "pixel (%zu, %zu) differs\n", pixel % png.width, pixel / png.width);
            return 1;
        }
    }
    return 0;
}
