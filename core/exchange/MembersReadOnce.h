#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// The members of one kind of JSON object that a reader reads, each of which
// may appear once in an object. JSON leaves a repeated name open and tools
// differ (most keep the last, some the first); a reader that goes through a
// file once has acted on the first before it meets the second, so the second
// is refused rather than read either way. Members not read may repeat.
template <std::size_t N>
class MembersReadOnce {
public:
    explicit constexpr MembersReadOnce(const std::array<std::string_view, N>& names) : names_(names) {}

    // An object of the kind starts: none of its members seen yet.
    void start() noexcept { seen_.reset(); }

    // Notes the member name of the object read now: true when it is one of
    // those read and appeared before in the same object.
    bool repeats(std::string_view name) noexcept
    {
        for (std::size_t i = 0; i < N; ++i) {
            if (names_[i] == name) {
                const bool seen = seen_[i];
                seen_[i] = true;
                return seen;
            }
        }
        return false;
    }

private:
    std::array<std::string_view, N> names_;
    std::bitset<N> seen_;
};

// Why a member repeats: "<object> has one "<name>", and this one has a second".
inline std::string repeatedMemberText(std::string_view object, std::string_view name)
{
    return std::string(object) + " has one \"" + std::string(name) + "\", and this one has a second";
}

} // namespace quorvel
