// Saves that write in place keep the old content in the recovery folder under
// $XDG_STATE_HOME; the suite points that at a folder of its own, so that no
// test leaves folders in the home of the user running it. Children that run
// as the unprivileged user cannot use it and take their fallback folder.
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>

namespace quorvel {
namespace {

class RecoveryFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        state_ = std::make_unique<testing_support::TempFolder>("state");
        ::setenv("XDG_STATE_HOME", state_->dir().c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_STATE_HOME");
        state_.reset();
    }

private:
    std::unique_ptr<testing_support::TempFolder> state_;
};

[[maybe_unused]] ::testing::Environment* const kRecoveryFolder
    = ::testing::AddGlobalTestEnvironment(new RecoveryFolderEnvironment);

} // namespace
} // namespace quorvel
