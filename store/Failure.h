#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// The one exception type of the program. Its what() is the exact message the
// user is shown; nothing below the window layer catches it.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

} // namespace quorvel
