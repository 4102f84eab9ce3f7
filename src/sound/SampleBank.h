#pragma once

#include "LoaderThread.h"
#include "PublishedSlots.h"
#include "SampledInstrument.h"

namespace synth
{
    /** The process-wide loader of the sampled instruments (thread "Quorvelle samples"). Each processor
        registers three providers (chord, melody and bass rows); the thread decodes each wanted sampled row
        once and publishes it in the row's slot. Published instruments stay until the bank is destroyed.
    */
    class SampleBank final : public samples::LoaderThread
    {
    public:
        static constexpr int slotCount = 64;

        /** An idle loader reading from the given index, or from the process-wide one when null. */
        explicit SampleBank (const samples::Index* indexToUse = nullptr);
        ~SampleBank() override;

        /** [any thread, audio thread included] The published instrument of a row, or null (acquire load). */
        const SampledInstrument* slot (int row) const noexcept { return slots.get (row); }

        /** [any thread] How many instruments have been published. */
        int loadedCount() const noexcept { return slots.count(); }

        /** [any thread but the loader's; it blocks] Wakes the loader and waits at most timeoutMs until the row's
            instrument is published (true) or its load has ended without one. Returns at once for a row without
            samples or without a samples file. The row must be one a registered provider asks for.
        */
        bool waitFor (int row, int timeoutMs);

    private:
        void loadWanted (int row) override;

        const samples::Index* index;
        samples::PublishedSlots<SampledInstrument, slotCount> slots;
    };
}
