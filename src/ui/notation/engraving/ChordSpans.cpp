/*
 * Walks a chain slot by slot, adding up bar lengths, and turns each sounding slot into a tick
 * range with the chord's tones and a spelled root. The letter comes from the signature of the key
 * in force or from the chord's name, and the alteration is then worked out from letter and pitch
 * class. spellPitch later searches these spans by tick.
 */
#include "ChordSpans.h"

#include "KeySignature.h"

#include <cmath>

namespace notation
{
    namespace
    {
        bool inScale (int pitchClass, const theory::KeyInForce& k) noexcept
        {
            for (const auto step : theory::modeAt (k.mode).scale)
                if (pitchClassOf (k.key + step) == pitchClass)
                    return true;

            return false;
        }
    }

    std::vector<ChordSpan> chordSpans (const theory::Progression& chain, int key, int mode, int ticksPerBar)
    {
        std::vector<ChordSpan> spans;
        double before = 0.0;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            const auto after = before + slot.bars;

            if (! slot.rest)
            {
                ChordSpan span;
                // Both ends are rounded from running bar totals, so rounding errors don't add up
                // and neighbouring spans meet exactly: at 96 ticks per bar, two half-bar chords
                // give 0..48 and 48..96.
                span.startTick = (int) std::lround (ticksPerBar * before);
                span.endTick = (int) std::lround (ticksPerBar * after);

                const auto chord = chain.chordAt (i, key, mode);
                span.root = chord.root;
                span.count = chord.count;

                for (size_t k = 0; k < 7; ++k)
                    span.intervals[k] = chord.intervals[k];

                span.quality = chord.quality;
                span.bass = chord.bass;

                const auto inForce = chain.keyInForce (i, key, mode);

                if (inScale (chord.root, inForce))
                {
                    const auto sig = keySignature (inForce.key, inForce.mode);
                    const auto step = staffPosition (chord.root + 60, sig.alterations, sig.fifths < 0).first;
                    span.rootLetter = ((step % 7) + 7) % 7;
                }
                else
                {
                    const auto name = chain.chordName (i, key, mode);
                    // An empty name or an unknown first character gives -1, and spellPitch passes
                    // over such a span.
                    span.rootLetter = name.isEmpty() ? -1 : juce::String ("CDEFGAB").indexOfChar (name[0]);
                }

                // Wraps the difference into -6..5: root 10 written as B (11) gives -1, a flat.
                span.rootAlteration = span.rootLetter >= 0
                                        ? ((chord.root - letterPitchClasses[(size_t) span.rootLetter] + 6 + 24) % 12) - 6
                                        : 0;
                spans.push_back (span);
            }

            // Rests advance the position too, so later chords keep their place.
            before = after;
        }

        return spans;
    }
}
