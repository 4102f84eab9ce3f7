#include "SampleBank.h"

namespace synth
{
    SampleBank::SampleBank (const samples::Index* indexToUse)
        : samples::LoaderThread ("Quorvelle samples"),
          index (indexToUse)
    {
    }

    SampleBank::~SampleBank()
    {
        stopLoader();
    }

    const SampledInstrument* SampleBank::slot (int row) const noexcept
    {
        if (row < 0 || row >= slotCount)
            return nullptr;

        return slots[row].load (std::memory_order_acquire);
    }

    void SampleBank::loadWanted (int row)
    {
        const auto* layout = sampledRow (row);

        if (layout == nullptr || slot (row) != nullptr)
            return;

        const juce::ScopedLock lock (loadLock);

        if (slot (row) != nullptr)
            return;

        const auto& source = index != nullptr ? *index : samples::index();
        auto instrument = loadSampledInstrument (source, *layout, [this] { return stopRequested(); });

        if (instrument == nullptr)
            return;

        const auto* ready = instrument.get();
        allInstruments.push_back (std::move (instrument));
        slots[row].store (ready, std::memory_order_release);
        published.fetch_add (1, std::memory_order_release);
    }
}
