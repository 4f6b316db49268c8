// Metafile text makes a GUI application for the font database when the
// program has none; this test program gives it back when the tests end, so
// that the leak checker of the sanitizer build sees nothing left over.
#include "core/metafile/device/FontSupport.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class FontSupportEnvironment : public testing::Environment {
public:
    void TearDown() override { releaseFontSupport(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new FontSupportEnvironment);

} // namespace
} // namespace quorvel
