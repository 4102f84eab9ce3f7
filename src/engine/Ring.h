#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A single-producer, single-consumer ring of N entries of T with juce::AbstractFifo's rules: one entry stays
    free, so at most N - 1 are queued, and a push into a full ring drops the new entry. The storage is made once
    at construction; pushing and draining never allocate and never block.

    [producer thread] push. [consumer thread] drain, pop. [any thread] getNumReady, getFreeSpace.
*/
template <typename T, int N>
class Ring
{
public:
    static_assert (N >= 2, "a ring needs at least one usable entry");

    Ring() : storage (std::make_unique<T[]> ((size_t) N)) {}

    static constexpr int capacity = N;

    /** Queues a copy of the entry; false (the entry dropped) when the ring is full. */
    bool push (const T& entry) noexcept
    {
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 < 1)
            return false;

        storage[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = entry;
        return true;
    }

    /** Takes the oldest entry into the argument; false when the ring is empty. */
    bool pop (T& entry) noexcept
    {
        const auto scope = fifo.read (1);
        if (scope.blockSize1 + scope.blockSize2 < 1)
            return false;

        entry = storage[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        return true;
    }

    /** Calls fn (const T&) for every ready entry in order, then frees them all at once. Returns the count. */
    template <typename Fn>
    int drain (Fn&& fn)
    {
        const auto scope = fifo.read (fifo.getNumReady());

        for (int i = 0; i < scope.blockSize1; ++i)
            fn (std::as_const (storage[(size_t) (scope.startIndex1 + i)]));

        for (int i = 0; i < scope.blockSize2; ++i)
            fn (std::as_const (storage[(size_t) (scope.startIndex2 + i)]));

        return scope.blockSize1 + scope.blockSize2;
    }

    int getNumReady() const noexcept   { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept  { return fifo.getFreeSpace(); }

    /** Drops everything queued. Only safe while neither side is using the ring. */
    void reset() noexcept              { fifo.reset(); }

private:
    juce::AbstractFifo fifo { N };
    std::unique_ptr<T[]> storage;

    JUCE_DECLARE_NON_COPYABLE (Ring)
};
