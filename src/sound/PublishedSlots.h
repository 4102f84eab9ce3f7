#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace samples
{
    /** Loaded items published once each into numbered slots: written by the loader thread with release
        stores, read from any thread (the audio thread included) with acquire loads. Items are never changed
        or freed while the slots live.
    */
    template <typename Item, int Count>
    class PublishedSlots
    {
    public:
        static constexpr int size = Count;

        /** [any thread] The published item, or null while there is none (or i is out of range). */
        const Item* get (int i) const noexcept
        {
            return i >= 0 && i < Count ? slots[i].load (std::memory_order_acquire) : nullptr;
        }

        /** [any thread] How many items have been published. */
        int count() const noexcept { return published.load (std::memory_order_acquire); }

        /** [loader thread] Unless slot i is set, builds its item with make() under the load lock and publishes
            it once complete. make returns null for a load that was abandoned: nothing is published then.
        */
        template <typename Make>
        void publishOnce (int i, Make&& make)
        {
            if (i < 0 || i >= Count || get (i) != nullptr)
                return;

            const juce::ScopedLock lock (loadLock);

            if (get (i) != nullptr)
                return;

            std::unique_ptr<Item> item = make();

            if (item == nullptr)
                return;

            const Item* ready = item.get();
            all.push_back (std::move (item));
            slots[i].store (ready, std::memory_order_release);
            published.fetch_add (1, std::memory_order_release);
        }

    private:
        std::atomic<const Item*> slots[static_cast<size_t> (Count)] {};
        std::atomic<int> published { 0 };
        std::vector<std::unique_ptr<Item>> all; // under loadLock
        juce::CriticalSection loadLock;
    };
}
