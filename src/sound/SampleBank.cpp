/*
 * Loads sampled instruments on a background thread and lets other threads wait for them: waitFor()
 * wakes the loader, whose loadWanted() publishes into the slots both sides share.
 */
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
        // The thread must end while index and slots still exist: loadWanted() uses both, and they
        // are destroyed right after this body.
        stopLoader();
    }

    bool SampleBank::waitFor (int row, int timeoutMs)
    {
        if (slot (row) != nullptr)
            return true;

        const auto& source = index != nullptr ? *index : samples::index();

        if (sampledRow (row) == nullptr || ! source.isOpen())
            return false;

        notify();
        return slots.waitFor (row, timeoutMs);
    }

    void SampleBank::loadWanted (int row)
    {
        const auto* layout = sampledRow (row);

        if (layout == nullptr)
            return;

        slots.publishOnce (row, [&]
        {
            const auto& source = index != nullptr ? *index : samples::index();
            return loadSampledInstrument (source, *layout, [this] { return stopRequested(); });
        });
    }
}
