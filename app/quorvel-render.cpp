// quorvel-render [OPTIONS] PICTURE OUT.png
//
// Shows PICTURE as the editor's load button does and writes what the picture
// control then shows as a PNG file (binary PPM when OUT ends in .ppm). On a
// failure it prints the message as the failure report shows it, writes
// nothing, and exits with 1.
//
//   --polygons FILE.plg   after the picture, loads FILE as the polygon load
//                         button does, which draws its polygons over it
#include "ProgramVersion.h"
#include "core/decoders/PngWriter.h"
#include "core/editor/Editor.h"
#include "core/editor/registry/RegistryPictureFiles.h"
#include "core/file/BrokenPipes.h"
#include "core/file/FailureText.h"
#include "core/file/FileDescriptor.h"
#include "core/file/FileFailures.h"
#include "core/file/SafeReplace.h"
#include "store/Failure.h"
#include "store/tree/PolygonTree.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quorvel;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText = "usage: quorvel-render [--polygons FILE.plg] PICTURE OUT.png\n"
                               "       (OUT.ppm writes a binary PPM)\n";

// The rest of --help, after the usage; help2man makes the manual page of it.
const char* const kHelpText = "\n"
                              "Loads PICTURE (BMP, DIB, ICO, EMF, WMF or JPEG) as the editor's picture\n"
                              "button does, optionally loads a polygon file and draws its polygons over it,\n"
                              "and writes the result as a PNG file, or as a binary PPM when OUT ends in\n"
                              ".ppm. OUT must be a regular file or a new name: a device, pipe or folder is\n"
                              "refused. It is replaced as the editor saves a file, so a failure leaves the\n"
                              "old one as it was.\n"
                              "\n"
                              "Options:\n"
                              "  --polygons FILE.plg  after the picture, load FILE.plg as the editor's\n"
                              "                       polygon button does, which draws its polygons\n"
                              "  --help               show this help and exit\n"
                              "  --version            show the version and exit\n"
                              "\n"
                              "Exit status:\n"
                              "  0  the picture was written\n"
                              "  1  a failure, whose message is printed; nothing is written\n"
                              "  2  wrong arguments; the usage is printed\n";

struct Options {
    std::string picture;
    std::string output;
    std::optional<std::string> polygons;
    bool help = false;
    bool version = false;
};

// Options first, then the two file names; --help or --version answers alone.
std::optional<Options> parseOptions(int argc, char** argv)
{
    std::vector<std::string> names;
    std::optional<std::string> polygons;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "--version") {
            Options answer;
            answer.help = arg == "--help";
            answer.version = arg == "--version";
            return answer;
        }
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
bool writePpm(const Raster& raster, int fd)
{
    const std::string header
        = "P6\n" + std::to_string(raster.width()) + " " + std::to_string(raster.height()) + "\n255\n";
    if (!writeAll(fd, header))
        return false;
    std::string row(std::size_t(raster.width()) * 3, '\0');
    for (std::int32_t y = 0; y < raster.height(); ++y) {
        const Pixel* pixels = raster.scanLine(y);
        for (std::int32_t x = 0; x < raster.width(); ++x) {
            row[std::size_t(x) * 3] = static_cast<char>(pixels[x] >> 16);
            row[std::size_t(x) * 3 + 1] = static_cast<char>(pixels[x] >> 8);
            row[std::size_t(x) * 3 + 2] = static_cast<char>(pixels[x]);
        }
        if (!writeAll(fd, row))
            return false;
    }
    return true;
}

// Writes the raster through replaceFile, so that a failed write leaves
// nothing behind and any old file untouched. The picture can be made again,
// so the writing does not wait for the disk.
void writeRasterFile(const Raster& raster, const std::string& path)
{
    if (raster.isEmpty())
        throw Failure("The picture is empty: there is nothing to write to " + path);
    // The output is a picture file: a pipe or device named as the output is
    // refused rather than written into.
    replaceFile(
        path,
        [&raster, &path](int fd) {
            errno = 0;
            if (!(endsWithPpm(path) ? writePpm(raster, fd) : writePng(raster, fd)))
                throw cannotWriteFile(path, errno != 0 ? errno : EIO);
        },
        Durability::Replaced, OtherTargets::Refuse);
}

void render(const Options& options)
{
    CommandLineView view(options);
    PolygonTree tree;
    Editor editor(view, tree, registryPictureFiles());
    editor.FormCreate();
    editor.btnLoadBitmapClick();
    if (options.polygons)
        editor.SpeedButton1Click();
    writeRasterFile(*editor.Image1.raster(), options.output);
}

void reportFailure(std::string_view message)
{
    const std::string text = terminalText(failureReportText(message)) + "\n";
    std::fputs(text.c_str(), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    quorvel::ignoreBrokenPipes();
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    if (options->help) {
        std::fputs(kUsageText, stdout);
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (options->version) {
        printVersion("quorvel-render");
        return 0;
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
