/*
 * Connects the loader thread to the published kit slots: a waiter wakes the loader, which builds
 * the kit and publishes it, while the waiter blocks on that slot.
 */
#include "DrumBank.h"

namespace drums
{
    Bank::Bank (const samples::Index* indexToUse)
        : samples::LoaderThread ("Quorvelle drums"),
          index (indexToUse)
    {
    }

    Bank::~Bank()
    {
        // Stops the thread while the members that loadWanted() uses still exist; by the time the
        // base destructor runs they are already gone.
        stopLoader();
    }

    void Bank::addProvider (const void* owner, Provider provider)
    {
        addProviders (owner, { std::move (provider) });
    }

    bool Bank::waitFor (int kit, int timeoutMs)
    {
        if (slot (kit) != nullptr)
            return true;

        if (kit < 0 || kit >= kitCount)
            return false;

        notify();
        return slots.waitFor (kit, timeoutMs);
    }

    void Bank::loadWanted (int kit)
    {
        if (kit < 0 || kit >= kitCount)
            return;

        slots.publishOnce (kit, [&]
        {
            // Drum-machine kits never touch the samples file, so they do not build the index.
            static const samples::Index noFile;
            const auto& source = index != nullptr ? *index : kits[kit].machine == 0 ? samples::index() : noFile;
            return loadKit (source, kit, [this] { return stopRequested(); });
        });
    }
}
