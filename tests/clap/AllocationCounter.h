#pragma once

// Counts heap allocations made on the calling thread while a ScopedCount lives, through every caller in the
// process (the loaded module's included), by standing in for the C allocator. Sanitizer builds bring their own
// allocator: there the counter is not available.
namespace claptest
{
    bool allocationCountingAvailable();

    class ScopedAllocationCount
    {
    public:
        ScopedAllocationCount();
        ~ScopedAllocationCount();
        long count() const;

    private:
        long start;
    };
}
