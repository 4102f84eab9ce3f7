/*
 * Turns short descriptions into the chords, voicings and contexts that the note generators take,
 * and records what they emit. A test builds a chain, wraps it in a context, passes a CaptureSink
 * to the code under test and then asks the sink for pitches or start times. The context refers to
 * the chain without owning it.
 */
#pragma once

#include <engine/engine.h>

#include <gtest/gtest.h>

#include "../theory/ChainSupport.h"

#include <cstring>
#include <vector>

/** Small builders for the note-generation tests: chords, chains, contexts and a sink that keeps every note. */
namespace generationsupport
{
    /* Takes the first quality whose suffix matches exactly. An unknown suffix marks the test as
       failed, but the test runs on with a default chord. */
    inline theory::Chord chordOf (int root, const char* suffix)
    {
        for (int q = 0; q < theory::numQualities; ++q)
            if (std::strcmp (theory::qualities[q].suffix, suffix) == 0)
                return theory::qualityChord (root, q);

        ADD_FAILURE() << "no quality " << suffix;
        return {};
    }

    inline std::vector<int> pitchesOf (const ChordVoicing& voicing)
    {
        return { voicing.notes, voicing.notes + voicing.count };
    }

    inline ChordVoicing voicingOf (std::initializer_list<int> pitches, int bassNote = 36)
    {
        ChordVoicing voicing;
        /* Keeps the order given. The list must fit into the voicing's notes, as the count is not
           checked here. */
        for (auto pitch : pitches)
            voicing.notes[voicing.count++] = pitch;
        voicing.bassNote = bassNote;
        return voicing;
    }

    /** A triad on a scale degree, lasting bars. */
    inline theory::Slot diatonicSlot (int degree, double bars = 1.0)
    {
        return theorytest::diatonic (degree, 0, bars);
    }

    using theorytest::chainOf;

    /** A context in C major, 4/4, the default ranges, nothing humanized. */
    inline PatternContext contextFor (const theory::Progression& chain, const styles::Style* style = nullptr)
    {
        PatternContext context;
        /* Stores the address, so the chain must outlive the context; do not pass a temporary. */
        context.chain = &chain;
        context.style = style;
        return context;
    }

    struct CapturedNote
    {
        int layer, pitch, velocity;
        double start, end;
    };

    class CaptureSink final : public StepNoteSink
    {
    public:
        void emit (int layer, int pitch, int velocity, double start, double end) noexcept override
        {
            notes.push_back ({ layer, pitch, velocity, start, end });
        }

        /** Pitches struck at a time, in emission order. */
        std::vector<int> pitchesAt (double time) const
        {
            std::vector<int> result;
            /* Times are computed doubles, so they are compared with a small tolerance instead of
               for equality. */
            for (const auto& note : notes)
                if (std::abs (note.start - time) < 1.0e-6)
                    result.push_back (note.pitch);
            return result;
        }

        /** Distinct start times, ascending. */
        std::vector<double> starts() const
        {
            std::vector<double> result;
            /* Each start is compared with the last one kept, so the result is distinct and
               ascending as long as the notes were emitted in time order. Emission at 0, 1, 0 would
               give three entries. */
            for (const auto& note : notes)
                if (result.empty() || std::abs (result.back() - note.start) > 1.0e-9)
                    result.push_back (note.start);
            return result;
        }

        std::vector<CapturedNote> notes;
    };
}
