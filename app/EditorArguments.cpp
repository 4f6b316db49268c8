#include "EditorArguments.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

// Qt's options that take the next argument as their value (QGuiApplication,
// QApplication and the X11 platform).
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "title",
    "icon",
    "name",
    "style",
    "stylesheet",
    "qmljsdebugger",
};

// Qt's options that stand alone.
constexpr std::array<std::string_view, 6> kQtFlags = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "testability",
};

// Those that also take their value after '=' in the same argument.
constexpr std::array<std::string_view, 3> kQtOptionsWithInlineValue = {"style", "stylesheet", "qmljsdebugger"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What an argument starting with '-' is to Qt, which takes "-name" and "--name" alike.
enum class QtOption { kNotQts, kAlone, kWithValue };

QtOption qtOption(std::string_view argument)
{
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    if (contains(kQtOptionsWithValue, argument))
        return QtOption::kWithValue;
    if (contains(kQtFlags, argument))
        return QtOption::kAlone;
    const std::string_view::size_type equals = argument.find('=');
    if (equals != std::string_view::npos && contains(kQtOptionsWithInlineValue, argument.substr(0, equals)))
        return QtOption::kAlone;
    return QtOption::kNotQts;
}

} // namespace

EarlyAnswer earlyAnswer(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return EarlyAnswer::kNone;
        if (argument == "--help")
            return EarlyAnswer::kHelp;
        if (argument == "--version")
            return EarlyAnswer::kVersion;
        if (argument == "--recover") {
            if (i + 1 < argc && isJournalNumber(argv[i + 1])) {
                ++i;
                continue;
            }
            return EarlyAnswer::kRecoverList;
        }
        if (!argument.starts_with('-') || argument == "-")
            continue;
        switch (qtOption(argument)) {
        case QtOption::kWithValue: ++i; break;
        case QtOption::kAlone: break;
        case QtOption::kNotQts: return EarlyAnswer::kUsage;
        }
    }
    return EarlyAnswer::kNone;
}

bool isJournalNumber(std::string_view argument)
{
    return !argument.empty() && argument.size() <= 6
        && argument.find_first_not_of("0123456789") == std::string_view::npos;
}

int journalToRecover(int argc, const char* const* argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return 0;
        if (argument == "--recover" && isJournalNumber(argv[i + 1]))
            return std::stoi(argv[i + 1]);
    }
    return 0;
}

} // namespace quorvel
