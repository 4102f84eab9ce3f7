#pragma once

#include <cstddef>

/** Counts heap allocations (operator new and the malloc family) and lock calls (pthread mutex locks and condition
    waits and signals) made by the calling thread while a scope is open. The counting replacements live in
    AllocationCounter.cpp and serve the whole test executable. */
namespace allocations
{
    /** True when this build can see malloc-family calls as well as operator new. */
    bool countsMalloc() noexcept;

    /** True when this build sees the pthread mutex and condition calls (not under the sanitizers, which
        intercept them themselves). */
    bool countsLocks() noexcept;

    class ScopedCount
    {
    public:
        ScopedCount() noexcept;
        ~ScopedCount() noexcept;

        /** Allocations on this thread since the scope opened. */
        std::size_t count() const noexcept;

        /** pthread mutex lock, try-lock and timed-lock calls and condition waits and signals on this thread since
            the scope opened. */
        std::size_t lockCount() const noexcept;

    private:
        std::size_t start;
        std::size_t lockStart;
    };
}
