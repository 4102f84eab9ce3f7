#include "SharedLoaders.h"

namespace
{
    /** The process-wide holder of one kind of loader: a weak reference under a spin lock. */
    template <typename Loader>
    std::shared_ptr<Loader> attachOrCreate()
    {
        static juce::SpinLock lock;
        static std::weak_ptr<Loader> current;

        const juce::SpinLock::ScopedLockType scoped (lock);

        if (auto live = current.lock())
            return live;

        auto created = std::make_shared<Loader>();
        created->startThread (juce::Thread::Priority::normal);
        current = created;
        return created;
    }
}

std::shared_ptr<synth::SampleBank> sharedSampleBank()
{
    return attachOrCreate<synth::SampleBank>();
}

std::shared_ptr<drums::Bank> sharedDrumBank()
{
    return attachOrCreate<drums::Bank>();
}
