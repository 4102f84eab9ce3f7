#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
            it once complete. make returns null for a load that failed or was abandoned: nothing is published then.
            Either way the waiters of the slot are woken.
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
            const Item* ready = item.get();

            if (item != nullptr)
                all.push_back (std::move (item));

            {
                const std::lock_guard<std::mutex> signalScope (signalLock);

                if (ready != nullptr)
                {
                    slots[i].store (ready, std::memory_order_release);
                    published.fetch_add (1, std::memory_order_release);
                }

                ended[i].store (true, std::memory_order_release);
            }

            signal.notify_all();
        }

        /** [any thread but the loader's; it blocks] Waits at most timeoutMs until slot i is published or a load
            of it has ended without an item. True when the slot holds its item.
        */
        bool waitFor (int i, int timeoutMs) const
        {
            if (i < 0 || i >= Count)
                return false;

            std::unique_lock<std::mutex> signalScope (signalLock);
            signal.wait_for (signalScope, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), [this, i]
            {
                return get (i) != nullptr || ended[i].load (std::memory_order_acquire);
            });

            return get (i) != nullptr;
        }

    private:
        std::atomic<const Item*> slots[static_cast<size_t> (Count)] {};
        std::atomic<bool> ended[static_cast<size_t> (Count)] {};
        std::atomic<int> published { 0 };
        mutable std::mutex signalLock;
        mutable std::condition_variable signal;
        std::vector<std::unique_ptr<Item>> all; // under loadLock
        juce::CriticalSection loadLock;
    };
}
