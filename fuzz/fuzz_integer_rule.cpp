// The integer rule on any bytes: a value or the one failure, nothing else.
#include "store/Failure.h"
#include "store/format/IntegerRule.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        quorvel::StrToInt(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const quorvel::Failure&) {
    }
    return 0;
}
