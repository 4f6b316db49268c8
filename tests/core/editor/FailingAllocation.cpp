// The global operator new and delete of the editor tests: plain malloc and
// free (aligned_alloc where an alignment is asked), except for the one failure
// a NextAllocationFails asks for. Every form is replaced, so that each block is
// freed by the allocator that made it (the sanitizer build checks this) and the
// tree's aligned blocks can fail as well.
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failNext = false;

// Throws once when a NextAllocationFails asked for a failure.
void failIfAsked()
{
    if (failNext) {
        failNext = false;
        throw std::bad_alloc();
    }
}

void* allocate(std::size_t size)
{
    failIfAsked();
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    failIfAsked();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size == 0 ? align : (size + align - 1) / align * align);
    if (void* memory = std::aligned_alloc(align, rounded))
        return memory;
    throw std::bad_alloc();
}

// The nothrow forms: what allocation gives, or null where it throws.
template <typename Allocation>
void* orNull(Allocation allocation) noexcept
{
    try {
        return allocation();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

namespace quorvel {

NextAllocationFails::NextAllocationFails() noexcept { failNext = true; }
NextAllocationFails::~NextAllocationFails() { failNext = false; }
bool NextAllocationFails::failed() const noexcept { return !failNext; }

} // namespace quorvel

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return orNull([size] { return allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return orNull([size] { return allocate(size); });
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return orNull([size, alignment] { return allocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return orNull([size, alignment] { return allocateAligned(size, alignment); });
}
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
