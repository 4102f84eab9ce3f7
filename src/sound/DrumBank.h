#pragma once

#include "DrumKitLoading.h"
#include "LoaderThread.h"
#include "PublishedSlots.h"

namespace drums
{
    /** The process-wide loader of the drum kits (thread "Quorvelle drums"). Each processor registers one
        provider (its "drumKit" row, or -1 with the drums off); each wanted kit is built once and published in
        its slot. Published kits stay until the bank is destroyed.
    */
    class Bank final : public samples::LoaderThread
    {
    public:
        static constexpr int slotCount = 8;

        /** An idle loader reading from the given index, or from the process-wide one when null. */
        explicit Bank (const samples::Index* indexToUse = nullptr);
        ~Bank() override;

        /** [message thread] Registers one owner's provider and wakes the loader. */
        void addProvider (const void* owner, Provider provider);

        /** [any thread, audio thread included] The published kit, or null while it is not ready (acquire load). */
        const KitData* slot (int kit) const noexcept { return slots.get (kit); }

        /** [any thread] How many kits have been published. */
        int loadedCount() const noexcept { return slots.count(); }

        /** [any thread but the loader's; it blocks] Wakes the loader and waits at most timeoutMs until the kit is
            published (true) or its build has ended without one. The kit must be one a registered provider asks for.
        */
        bool waitFor (int kit, int timeoutMs);

    private:
        void loadWanted (int kit) override;

        const samples::Index* index;
        samples::PublishedSlots<KitData, slotCount> slots;
    };
}
