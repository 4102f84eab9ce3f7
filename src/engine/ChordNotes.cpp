/*
 * Turns one sounding of a chain slot into notes. A first-stage voicing, led from the preceding
 * sounding or built close, is shaped by the chosen voicing and lowered beneath the melody where
 * one is given. Both stages are kept in the state's ring of entries, found again by pass, slot and
 * a hash of the settings. The next chord is led from the stored first stage, so shaping and
 * lowering do not feed back into the voice leading.
 */
#include "ChordNotes.h"

#include <algorithm>

namespace
{
    // Degree 2 with type 3 gives 19, chromatic root 2 with quality 3 gives 1067; the added 1000
    // keeps the two kinds apart.
    int chordIdentity (const theory::Slot& slot) noexcept
    {
        return slot.chromatic ? slot.rootSemi * 32 + slot.quality + 1000 : slot.degree * 8 + slot.type;
    }

    std::uint32_t voicingHash (const PatternContext& context, const theory::Slot& slot) noexcept
    {
        using U = std::uint32_t;
        // The version counts from one here, so a melody of version 0 still hashes differently from
        // no melody.
        const auto melody = context.melodyNotes != nullptr ? ((U) context.melodyVersion + 1u) * 15485863u : 0u;

        return (U) slot.bassSemi * 7919u + (context.voiceLead ? 1u : 0u) + (U) context.bassHi
             + 13u * ((U) context.chordLo * 17161u + (U) context.chordHi * 131u + (U) context.bassLo)
             + (U) context.voicing * 104729u + (U) context.mode * 16u + (U) chordIdentity (slot) * 32768u
             + (U) slot.inversion * 4096u + (U) context.key * 256u + melody + 7919u;
    }

    /** Keeps the voicing under the lowest melody note that sounds over the span. */
    void putUnderMelody (ChordVoicing& voicing, const PatternContext& context, const SlotSpan& span) noexcept
    {
        const auto passStart = (context.totalBars() * (double) span.pass - context.anchorBar) * context.barLength
                             + context.anchorPpq;
        auto lowest = 128;

        for (int i = 0; i < context.melodyCount; ++i)
        {
            const auto& note = context.melodyNotes[i];
            const auto start = passStart + note.start;

            if (start < span.end - 1.0e-6 && start + note.length > span.start + 1.0e-6)
                lowest = juce::jmin (lowest, note.pitch);
        }

        if (lowest >= 128 || voicing.count <= 0)
            return;

        int lowered[ChordVoicing::maxNotes] {};
        int count = 0;

        for (int i = 0; i < voicing.count; ++i)
        {
            auto pitch = voicing.notes[i];
            // Drops by whole octaves to just below the melody: under a lowest note of 64, pitch 67
            // becomes 63 - 8 = 55.
            if (pitch >= lowest)
                pitch = lowest - 1 - theory::pitchClass (lowest - 1 - pitch);

            if (pitch >= context.chordLo - 12 && std::find (lowered, lowered + count, pitch) == lowered + count)
                lowered[count++] = pitch;
        }

        if (count > 0)
        {
            // Lowering can put a top note beneath the others: 60, 64, 67 under 66 becomes 60, 64,
            // 55, so the order is restored.
            for (int i = 1; i < count; ++i)
                for (int j = i; j > 0 && lowered[j - 1] > lowered[j]; --j)
                    std::swap (lowered[j - 1], lowered[j]);

            std::copy (lowered, lowered + count, voicing.notes);
            voicing.count = count;
        }

        voicing.ceiling = lowest;
    }
}

double PatternContext::totalBars() const noexcept
{
    if (chain == nullptr)
        return 0.0;

    double bars = 0.0;
    for (int i = 0; i < chain->count; ++i)
        bars += chain->slots[(size_t) i].bars;

    return bars;
}

const ChordVoicing& chordNotes (GeneratorState& state, const PatternContext& context, const SlotSpan& span) noexcept
{
    const auto& chain = *context.chain;
    const auto& slot = chain.slots[(size_t) juce::jlimit (0, theory::Progression::capacity - 1, span.slot)];
    const auto key = span.pass * 64 + span.slot;
    const auto hash = voicingHash (context, slot);

    for (const auto& entry : state.entries)
        if (entry.key == key && entry.hash == hash)
            return entry.voicing;

    // The first slot follows the last slot of the pass before: in a four-slot chain, pass 2 slot 0
    // looks for 1 * 64 + 3 = 67.
    const auto previousKey = span.slot == 0 ? (span.pass - 1) * 64 + (chain.count - 1) : key - 1;
    const ChordVoicing* previous = &state.lastFirstStage;

    for (const auto& entry : state.entries)
        if (entry.key == previousKey)
            previous = &entry.firstStage;

    const auto chord = chain.chordAt (span.slot, context.key, context.mode);
    const auto range = context.voicingRange();

    // Built in a local because previous may point into the very entry that is overwritten below.
    ChordVoicing firstStage;
    if (context.voiceLead)
        voiceLeadVoicing (firstStage, chord, *previous, range, slot.inversion);
    else
        closeVoicing (firstStage, chord, slot.inversion, range);

    auto& entry = state.entries[(size_t) (state.inserted % GeneratorState::numEntries)];
    applyVoicing (entry.voicing, firstStage, chord, context.voicing, range);

    if (context.melodyNotes != nullptr && context.melodyCount > 0)
        putUnderMelody (entry.voicing, context, span);

    entry.key = key;
    entry.hash = hash;
    entry.firstStage = firstStage;
    ++state.inserted;
    state.lastFirstStage = firstStage;
    return entry.voicing;
}
