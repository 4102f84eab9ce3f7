/*
 * Prepares the composer's inputs and works kept bars into its output. A user rhythm is laid onto
 * the current meter, kept notes follow a change of key or mode, and the inputs are written out as
 * text and hashed, so that two states can be compared. composeWithKeptBars runs the composer and
 * passes its notes to applyKeptBars, which swaps in the kept ones. No state is held here:
 * followKey changes the notes, key and mode that the caller owns.
 */
#include "MelodyRefresh.h"

#include <algorithm>
#include <cmath>

namespace melodyrefresh
{
    RhythmLayout layOutRhythm (const melody::UserRhythm& rhythm, double barLength)
    {
        // Sixteenths per bar: a barLength of 3.0 gives 12.
        const auto perBar = juce::jmax (1, (int) std::lround (barLength * 4.0));
        const auto bars = juce::jmax (0, rhythm.bars);
        const auto total = (size_t) (bars * perBar);

        RhythmLayout layout;
        layout.lengths.assign (total, 0);
        layout.accents.assign (total, false);
        layout.degrees.assign (total, melody::UserRhythm::autoDegree);

        for (int bar = 0; bar < bars; ++bar)
        {
            // Bars stay aligned when the lengths differ. From 16-step bars onto 12 positions,
            // steps 12..15 are dropped and source step 16 lands on position 12; a longer meter
            // leaves its extra positions empty.
            for (int step = 0; step < perBar && step < rhythm.barSteps; ++step)
            {
                const auto source = (size_t) (bar * rhythm.barSteps + step);
                const auto position = (size_t) (bar * perBar + step);

                if (source < rhythm.steps.size())
                {
                    // A note may cross a barline but not the end: at position 14 of 16, a length
                    // of 4 becomes 2.
                    layout.lengths[position] = juce::jmin (rhythm.steps[source], (int) (total - position));
                    layout.accents[position] = source < rhythm.accents.size() && rhythm.accents[source];
                }

                if (source < rhythm.degrees.size())
                    layout.degrees[position] = rhythm.degrees[source];
            }
        }

        return layout;
    }

    void followKey (std::vector<melody::Note>& keptNotes, int& keptKey, int& keptMode, int key, int mode)
    {
        if (keptNotes.empty() || (key == keptKey && mode == keptMode))
            return;

        auto shift = key - keptKey;
        // Folds the shift into -6..+5: from key 0 to 11 it is 11 - 12 = -1, and 6 becomes -6.
        // Dividing by 12.0 lets floor round negative shifts downwards, which integer division
        // would not.
        shift -= 12 * (int) std::floor ((shift + 6) / 12.0);

        std::array<bool, 12> inScale {};
        for (auto step : theory::modeAt (mode).scale)
            inScale[(size_t) theory::pitchClass (key + step)] = true;

        for (auto& note : keptNotes)
        {
            auto pitch = note.pitch + shift;

            // With the same key and a new mode the shift is 0 and only this nudge acts: if the new
            // scale has pitch class 3 but not 4, pitch 64 becomes 63.
            if (! inScale[(size_t) theory::pitchClass (pitch)])
                pitch += inScale[(size_t) theory::pitchClass (pitch - 1)] ? -1 : 1;

            note.pitch = juce::jlimit (0, 127, pitch);
        }

        // Without storing these, the next call would shift the already moved notes again.
        keptKey = key;
        keptMode = mode;
    }

    juce::String signature (const Inputs& inputs)
    {
        const auto& s = *inputs.settings;
        juce::String text;
        text.preallocateBytes (4096);

        // The trailing space keeps neighbouring values apart: 1 then 12 must not read like 11 then
        // 2.
        auto field = [&text] (const juce::String& value) { text << value << ' '; };

        field (juce::String (s.key));
        field (juce::String (s.mode));
        field (juce::String (s.barLength));
        field (juce::String (s.beatLength));
        field (juce::String (s.lowNote));
        field (juce::String (s.highNote));
        // Intensity and complexity count in whole percent, so a smaller movement that rounds to
        // the same percent leaves the signature unchanged.
        field (juce::String (juce::roundToInt (s.intensity * 100.0f)));
        field (juce::String (juce::roundToInt (s.complexity * 100.0f)));
        field (juce::String (s.seed));
        field (juce::String (s.rhythmMode));
        field (juce::String (inputs.keptBars));

        if (const auto* rhythm = inputs.rhythm)
        {
            text << " u";
            // An accent is written as a negative length. The three lists are indexed together and
            // must be equally long, as layOutRhythm makes them.
            for (size_t i = 0; i < rhythm->lengths.size(); ++i)
                text << ',' << (rhythm->accents[i] ? -rhythm->lengths[i] : rhythm->lengths[i])
                     << ':' << rhythm->degrees[i];
        }

        const auto& chain = *inputs.chain;
        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            text << '|' << slot.toText() << ':' << slot.bars;
        }

        if (inputs.keptNotes != nullptr)
            for (const auto& note : *inputs.keptNotes)
                text << '#' << note.start << ',' << note.length << ',' << note.pitch;

        return text;
    }

    juce::uint64 signatureHash (const juce::String& text) noexcept
    {
        juce::uint64 hash = 0;
        // For "ab" the hash is 97 * 101 + 98 = 9895.
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            hash = hash * 101u + (juce::uint64) p.getAndAdvance();

        return hash;
    }

    void applyKeptBars (std::vector<melody::Note>& notes, const std::vector<melody::Note>& keptNotes,
                        juce::uint32 keptBars, double barLength, double chainLength)
    {
        if (keptBars == 0)
            return;

        auto isKept = [keptBars, barLength] (const melody::Note& note)
        {
            // The tiny addition puts a start that rounding left just below a barline into the bar
            // it belongs to: with bars of 4.0, 7.9999999999 counts as bar 2. The limit check comes
            // before the shift, which is undefined for 32 or more.
            const auto bar = std::floor (note.start / barLength + 0.000000001);
            return bar >= 0.0 && bar < keptBarLimit && (keptBars & (1u << (unsigned int) bar)) != 0;
        };

        // The composed notes have to go before the kept ones are added, since the same test would
        // remove both.
        notes.erase (std::remove_if (notes.begin(), notes.end(), isKept), notes.end());

        for (const auto& note : keptNotes)
            if (note.start < chainLength - 0.000001 && isKept (note))
                notes.push_back (note);

        std::stable_sort (notes.begin(), notes.end(),
                          [] (const melody::Note& a, const melody::Note& b) { return a.start < b.start; });

        for (size_t i = 0; i + 1 < notes.size(); ++i)
        {
            auto& note = notes[i];
            // A note at 1.0 with length 1.0 before one at 1.5 is cut to 0.49. The minimum wins
            // when starts are closer than 0.06, so such notes may still touch or overlap.
            note.length = juce::jmax (0.05, juce::jmin (note.length, notes[i + 1].start - note.start - 0.01));
        }
    }

    std::vector<melody::Note> composeWithKeptBars (const theory::Progression& chain, const melody::Settings& settings,
                                                   const std::vector<melody::Note>& keptNotes, juce::uint32 keptBars)
    {
        std::vector<melody::Note> notes;
        melody::compose (notes, chain, settings);

        // In quarter notes, the same unit as the note starts it is compared with.
        double chainLength = 0.0;
        for (int i = 0; i < chain.count; ++i)
            chainLength += chain.slots[(size_t) i].bars * settings.barLength;

        applyKeptBars (notes, keptNotes, keptBars, settings.barLength, chainLength);
        return notes;
    }
}
