#pragma once

#include "store/Failure.h"

#include <string>

namespace quorvel::testing_support {

// The message of the Failure that action raises, or "" when it raises none.
template <typename Action>
std::string failureOf(Action&& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

} // namespace quorvel::testing_support
