/*
 * Stands in for glibc's malloc, calloc, realloc and memalign: each adds one to the calling
 * thread's own counter while that thread has counting on, then hands the request to the matching
 * __libc_ function, since calling malloc here would recurse. The blocks are still glibc's, so free
 * needs no replacement. In sanitizer builds the replacements are left out and the count stays at
 * zero.
 */
#include "AllocationCounter.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define QUORVELLE_COUNT_ALLOCATIONS 0
#else
 #define QUORVELLE_COUNT_ALLOCATIONS 1
#endif

namespace
{
    thread_local bool counting = false;
    thread_local long allocations = 0;
}

#if QUORVELLE_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        if (counting)
            ++allocations;
        return __libc_memalign (alignment, size);
    }
}
#endif

namespace claptest
{
    bool allocationCountingAvailable()
    {
        return QUORVELLE_COUNT_ALLOCATIONS != 0;
    }

    ScopedAllocationCount::ScopedAllocationCount() : start (allocations)
    {
        counting = true;
    }

    ScopedAllocationCount::~ScopedAllocationCount()
    {
        // Turns counting off for the whole thread, so these scopes must not be nested.
        counting = false;
    }

    long ScopedAllocationCount::count() const
    {
        // The counter is never reset; the result is the growth since construction.
        return allocations - start;
    }
}
