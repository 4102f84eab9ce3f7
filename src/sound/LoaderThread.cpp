/*
 * Polls the providers under the lock and gathers their answers in `wanted`, then loads with the
 * lock released, so adding or removing providers does not wait for a load.
 */
#include "LoaderThread.h"

namespace samples
{
    LoaderThread::LoaderThread (const juce::String& loaderName)
        : juce::Thread (loaderName)
    {
    }

    LoaderThread::~LoaderThread()
    {
        stopLoader();
    }

    void LoaderThread::addProviders (const void* owner, std::vector<Provider> providersToAdd)
    {
        const juce::ScopedLock lock (providerLock);
        providers.push_back ({ owner, std::move (providersToAdd) });
        // Cuts the loader's 100 ms wait short; it can take the lock only once this method lets go.
        notify();
    }

    void LoaderThread::removeProviders (const void* owner)
    {
        // Waits out a polling round in progress; an index already gathered from this owner may
        // still be loaded afterwards.
        const juce::ScopedLock lock (providerLock);
        providers.erase (std::remove_if (providers.begin(), providers.end(),
                                         [owner] (const Entry& entry) { return entry.owner == owner; }),
                         providers.end());
    }

    void LoaderThread::stopLoader()
    {
        signalThreadShouldExit();
        notify();
        waitForThreadToExit (-1);
    }

    void LoaderThread::run()
    {
        while (! threadShouldExit())
        {
            wanted.clear();

            {
                const juce::ScopedLock lock (providerLock);

                // An empty provider counts as -1, since calling an empty std::function would
                // throw.
                for (const auto& entry : providers)
                    for (const auto& provider : entry.providers)
                        wanted.push_back (provider ? provider() : -1);
            }

            for (const auto index : wanted)
            {
                loadWanted (index);

                if (threadShouldExit())
                    return;
            }

            wait (100);
        }
    }
}
