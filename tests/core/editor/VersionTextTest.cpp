// The status bar's version panel and the build's version are one version:
// the panel shows its major and minor parts in the program's words.
#include "core/editor/StatusTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel {
namespace {

TEST(VersionText, PanelShowsTheProjectsMajorAndMinorVersion)
{
    // The project's version as CMake's project() holds it, passed by the build.
    const std::string projectVersion = QUORVEL_TEST_PROJECT_VERSION;
    EXPECT_EQ(std::string(QUORVEL_VERSION), projectVersion);

    const std::string::size_type minorEnd = projectVersion.find('.', projectVersion.find('.') + 1);
    const std::string majorMinor = projectVersion.substr(0, minorEnd);
    EXPECT_EQ(std::string(kStartingTexts[kPanelVersion]), "Versión Beta (" + majorMinor + ")");
}

} // namespace
} // namespace quorvel
