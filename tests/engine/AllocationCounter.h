#pragma once

#include <cstddef>

/** Counts heap allocations (operator new and the malloc family) made by the calling thread while a scope is
    open. The counting replacements live in AllocationCounter.cpp and serve the whole test executable. */
namespace allocations
{
    /** True when this build can see malloc-family calls as well as operator new. */
    bool countsMalloc() noexcept;

    class ScopedCount
    {
    public:
        ScopedCount() noexcept;
        ~ScopedCount() noexcept;

        /** Allocations on this thread since the scope opened. */
        std::size_t count() const noexcept;

    private:
        std::size_t start;
    };
}
