#include "AllocationCount.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C library's allocator under its own names: defining malloc in the
// program makes every shared library's malloc call land here first (the
// program's symbols come first in the dynamic lookup), and these reach the
// allocator without calling back into the definitions below.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<std::uint64_t> s_allocations{0};

void count()
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count_, std::size_t size)
{
    count();
    return __libc_calloc(count_, size);
}

// A realloc that grows a block in place still costs a trip into the
// allocator, so it counts like a fresh allocation.
void* realloc(void* pointer, std::size_t size)
{
    count();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    count();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

} // extern "C"

namespace AllocationCount {

std::uint64_t allocations()
{
    return s_allocations.load(std::memory_order_relaxed);
}

} // namespace AllocationCount
