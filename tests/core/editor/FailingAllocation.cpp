// The global operator new and delete of the editor tests: plain malloc and
// free, except for the one failure a NextAllocationFails asks for. Every form
// without an alignment is replaced, so that each block is freed by the
// allocator that made it (the sanitizer build checks this).
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool failNext = false;

void* allocate(std::size_t size)
{
    if (failNext) {
        failNext = false;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
