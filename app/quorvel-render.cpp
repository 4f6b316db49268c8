// quorvel-render [OPTIONS] PICTURE OUT.png
//
// Shows PICTURE as the editor's load button does and writes what the picture
// control then shows as a PNG file (binary PPM when OUT ends in .ppm). On a
// failure it prints the message as the failure report shows it, writes
// nothing, and exits with 1.
//
//   --polygons FILE.plg   after the picture, loads FILE as the polygon load
//                         button does, which draws its polygons over it
#include "core/editor/Editor.h"
#include "core/FailureText.h"
#include "store/Failure.h"
#include "store/PolygonTree.h"

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quorvel;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText = "usage: quorvel-render [--polygons FILE.plg] PICTURE OUT.png\n"
                               "       (OUT.ppm writes a binary PPM)\n";

struct Options {
    std::string picture;
    std::string output;
    std::optional<std::string> polygons;
};

// Options first, then the two file names.
std::optional<Options> parseOptions(int argc, char** argv)
{
    std::vector<std::string> names;
    std::optional<std::string> polygons;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--polygons" && i + 1 < argc) {
            polygons = argv[++i];
            continue;
        }
        if (arg.starts_with("--"))
            return std::nullopt;
        names.emplace_back(arg);
    }
    if (names.size() != 2)
        return std::nullopt;
    return Options{names[0], names[1], polygons};
}

// The window's side of the editor on a command line: the picture dialog
// answers with the picture named on the command line, the polygon dialog with
// the --polygons file; nothing is shown.
class CommandLineView final : public EditorView {
public:
    explicit CommandLineView(const Options& options) : options_(options) {}

    void setStatusText(int, const std::string&) override {}
    void setButtonEnabled(ToolButton, bool) override {}
    std::optional<std::string> runFileDialog(FileDialog dialog, const FileDialogSettings&) override
    {
        if (dialog == FileDialog::OD)
            return options_.picture;
        if (dialog == FileDialog::ODP)
            return options_.polygons;
        return std::nullopt;
    }
    bool confirm(const std::string&) override { return false; }
    void closeMainWindow() override {}

private:
    const Options& options_;
};

bool endsWithPpm(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string ending(name.substr(name.size() - 4));
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ending == ".ppm";
}

// Binary PPM: "P6", the size, 255, then R, G, B per pixel, rows top down.
bool writePpm(const Raster& raster, std::FILE* file)
{
    std::fprintf(file, "P6\n%d %d\n255\n", raster.width(), raster.height());
    std::vector<unsigned char> row(std::size_t(raster.width()) * 3);
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        const Pixel* pixels = raster.scanLine(y);
        for (std::int32_t x = 0; x < raster.width(); ++x) {
            row[std::size_t(x) * 3] = static_cast<unsigned char>(pixels[x] >> 16);
            row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(pixels[x]);
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return false;
    }
    return true;
}

// libpng reports errors by longjmp; ours does so without printing.
[[noreturn]] void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

struct PngWrite {
    png_structp png;
    png_infop info;
    std::FILE* file;
    const Raster* raster;
};

// The one function with libpng's setjmp; its locals need no destructors.
bool writePngGuarded(PngWrite& w)
{
    if (setjmp(png_jmpbuf(w.png)) != 0)
        return false;
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, png_uint_32(w.raster->width()), png_uint_32(w.raster->height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    // Raster words are the bytes B, G, R, 0xFF: swap to RGB and drop the fourth.
    png_set_bgr(w.png);
    png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    for (std::int32_t y = 0; y < w.raster->height(); ++y)
        png_write_row(w.png, reinterpret_cast<png_const_bytep>(w.raster->scanLine(y)));
    png_write_end(w.png, w.info);
    return true;
}

bool writePng(const Raster& raster, std::FILE* file)
{
    PngWrite w{};
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (w.png == nullptr)
        return false;
    w.info = png_create_info_struct(w.png);
    w.file = file;
    w.raster = &raster;
    const bool written = w.info != nullptr && writePngGuarded(w);
    png_destroy_write_struct(&w.png, &w.info);
    return written;
}

// Writes the raster to a new file beside path and renames it into place, so
// that a failed write leaves nothing behind and any old file untouched.
void writeRasterFile(const Raster& raster, const std::string& path)
{
    if (raster.isEmpty())
        throw Failure("The picture is empty: there is nothing to write to " + path);
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw Failure("Cannot create file " + path);
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw Failure("Cannot create file " + path);
    }
    bool written = endsWithPpm(path) ? writePpm(raster, file) : writePng(raster, file);
    written = std::fclose(file) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        throw Failure("Stream write error");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw Failure("Cannot create file " + path);
    }
}

void render(const Options& options)
{
    CommandLineView view(options);
    PolygonTree tree;
    Editor editor(view, tree);
    editor.FormCreate();
    editor.btnLoadBitmapClick();
    if (options.polygons)
        editor.SpeedButton1Click();
    writeRasterFile(*editor.Image1.raster(), options.output);
}

void reportFailure(std::string_view message)
{
    const std::string text = failureReportText(message) + "\n";
    std::fputs(text.c_str(), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    try {
        render(*options);
    } catch (const Failure& failure) {
        reportFailure(failure.what());
        return kFailed;
    } catch (const std::exception& error) {
        reportFailure(error.what());
        return kFailed;
    }
    return 0;
}
