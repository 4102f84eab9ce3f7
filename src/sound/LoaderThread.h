#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace samples
{
    /** The polling loop shared by the process-wide loaders: about ten times a second it asks every registered
        provider what it wants and loads what is not loaded yet. Providers run on the loader thread under the
        provider lock, so none runs after its owner removed it.
    */
    class LoaderThread : public juce::Thread
    {
    public:
        /** Returns what its owner wants loaded (an index), or a negative number for nothing. */
        using Provider = std::function<int()>;

        ~LoaderThread() override;

        /** [message thread] Registers an owner's providers (kept in this order) and wakes the loader. */
        void addProviders (const void* owner, std::vector<Provider> providersToAdd);

        /** [message thread] Removes every entry of that owner; afterwards none of its providers is called. */
        void removeProviders (const void* owner);

    protected:
        explicit LoaderThread (const juce::String& loaderName);

        /** [loader thread] Loads and publishes one wanted index unless it is loaded already; called for each
            provider result, negative ones included.
        */
        virtual void loadWanted (int wanted) = 0;

        /** [loader thread] True once the loader is asked to stop; loads check it between sounds. */
        bool stopRequested() const { return threadShouldExit(); }

        /** Asks the thread to stop and waits for it without ever killing it; it reacts within one poll or one
            sound's decode. Derived destructors call it first, before their own members go.
        */
        void stopLoader();

    private:
        struct Entry
        {
            const void* owner = nullptr;
            std::vector<Provider> providers;
        };

        void run() override;

        juce::CriticalSection providerLock;
        std::vector<Entry> providers;
        std::vector<int> wanted; // loader thread only
    };
}
