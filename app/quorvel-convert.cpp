// quorvel-convert [OPTIONS] IN OUT
//
// Converts the polygons of IN into OUT: the editor's polygon files (*.plg)
// to and from the formats that annotation, training and mapping tools read.
// On a failure it prints the message as the failure report shows it, writes
// nothing, and exits with 1; wrong arguments print the usage and exit with 2.
//
//   --from FORMAT    IN's format, when its extension does not tell it
//   --to FORMAT      OUT's format, when its extension does not tell it
//   --picture FILE   the picture the polygons lie on: LabelMe and COCO name
//                    it and take its size, SVG shows it
#include "ProgramVersion.h"
#include "core/exchange/Conversion.h"
#include "core/exchange/ExchangeFormat.h"
#include "core/file/BrokenPipes.h"
#include "core/file/FailureText.h"
#include "store/Failure.h"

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

const char* const kUsageText = "usage: quorvel-convert [--from FORMAT] [--to FORMAT] [--picture PICTURE] IN OUT\n"
                               "\n"
                               "Converts polygons between the editor's polygon files and other tools' formats.\n"
                               "FORMAT is one of\n"
                               "  plg      the editor's polygon file (.plg), read and written\n"
                               "  labelme  LabelMe JSON (.json), read and written\n"
                               "  coco     COCO JSON, written; needs --picture\n"
                               "  geojson  GeoJSON in picture pixels (.geojson), read and written\n"
                               "  svg      SVG drawing (.svg), written; with --picture, over the picture\n"
                               "Without --from or --to, a file's format is that of its extension.\n";

// The rest of --help, after the usage; help2man makes the manual page of it.
const char* const kHelpText = "\n"
                              "Options:\n"
                              "  --from FORMAT    IN's format, when its extension does not tell it\n"
                              "  --to FORMAT      OUT's format, when its extension does not tell it\n"
                              "  --picture FILE   the picture the polygons lie on: LabelMe and COCO\n"
                              "                   name it and take its size, SVG shows it\n"
                              "  --help           show this help and exit\n"
                              "  --version        show the version and exit\n"
                              "  --               take every argument after it as a file name\n"
                              "\n"
                              "Exit status:\n"
                              "  0  the polygons were converted\n"
                              "  1  a failure, whose message is printed; nothing is written\n"
                              "  2  wrong arguments; the usage is printed\n";

struct Arguments {
    std::vector<std::string> names;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> picture;
    bool help = false;
    bool version = false;
};

// Options and names in any order; after "--" everything is a name.
std::optional<Arguments> parseArguments(int argc, char** argv)
{
    Arguments arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            arguments.names.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            arguments.help = true;
        } else if (arg == "--version") {
            arguments.version = true;
        } else if ((arg == "--from" || arg == "--to" || arg == "--picture") && i + 1 < argc) {
            std::optional<std::string>& value = arg == "--from" ? arguments.from
                : arg == "--to"                                 ? arguments.to
                                                                : arguments.picture;
            value = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// The format asked for by option, else by the file's extension.
std::optional<ExchangeFormat> chosenFormat(const std::optional<std::string>& option, const std::string& file)
{
    return option ? formatNamed(*option) : formatOfFile(file);
}

// Why the arguments make no conversion, or nothing when they do.
std::optional<std::string> usageProblem(const Arguments& arguments, std::optional<ExchangeFormat> from,
                                        std::optional<ExchangeFormat> to)
{
    if (arguments.names.size() != 2)
        return "give one input and one output file";
    if (!from)
        return arguments.from ? "unknown format \"" + *arguments.from + "\""
                              : "the format of " + arguments.names[0] + " is not known by its extension: give --from";
    if (!to)
        return arguments.to ? "unknown format \"" + *arguments.to + "\""
                            : "the format of " + arguments.names[1] + " is not known by its extension: give --to";
    if (!isReadable(*from))
        return std::string(formatName(*from)) + " files are written, not read";
    if (needsPicture(*to) && !arguments.picture)
        return std::string(formatName(*to)) + " needs --picture";
    if (arguments.picture && !takesPicture(*to))
        return std::string(formatName(*to)) + " files take no picture";
    return std::nullopt;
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
    const std::optional<Arguments> arguments = parseArguments(argc, argv);
    if (arguments && arguments->help) {
        std::fputs(kUsageText, stdout);
        std::fputs(kHelpText, stdout);
        return 0;
    }
    if (arguments && arguments->version) {
        printVersion("quorvel-convert");
        return 0;
    }
    if (!arguments) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    const std::optional<ExchangeFormat> from
        = arguments->names.empty() ? std::nullopt : chosenFormat(arguments->from, arguments->names[0]);
    const std::optional<ExchangeFormat> to
        = arguments->names.size() < 2 ? std::nullopt : chosenFormat(arguments->to, arguments->names[1]);
    if (const std::optional<std::string> problem = usageProblem(*arguments, from, to)) {
        std::fprintf(stderr, "quorvel-convert: %s\n%s", terminalText(*problem).c_str(), kUsageText);
        return kUsage;
    }
    try {
        convertPolygons({arguments->names[0], *from, arguments->names[1], *to, arguments->picture});
    } catch (const std::exception& error) {
        reportFailure(error.what());
        return kFailed;
    }
    return 0;
}
