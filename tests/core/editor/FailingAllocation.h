#pragma once

namespace quorvel {

// While one lives, the next operator new on this thread throws
// std::bad_alloc, as when a block of memory is not to be had; the ones after
// it succeed. The editor tests replace operator new for this
// (FailingAllocation.cpp); otherwise it allocates as usual.
class NextAllocationFails {
public:
    NextAllocationFails() noexcept;
    ~NextAllocationFails();
    NextAllocationFails(const NextAllocationFails&) = delete;
    NextAllocationFails& operator=(const NextAllocationFails&) = delete;

    // Whether an allocation has failed since this was made.
    bool failed() const noexcept;
};

} // namespace quorvel
