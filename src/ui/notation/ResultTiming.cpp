/*
 * Works out meter, slot and pass from positions in bars, and decides when the notes are rendered
 * again and when the view repaints. The functions keep no state: the caller stores the last values
 * and passes them back in.
 */
#include "ResultTiming.h"

#include <algorithm>
#include <cmath>

namespace result
{
    Meter viewMeter (int timeSigChoice, int hostNumerator, int hostDenominator)
    {
        Meter meter;

        if (timeSigChoice >= 1)
        {
            // Choice 1 is row 0; larger choices are held at row 5.
            const auto& row = theory::timeSignatures[(size_t) std::min (timeSigChoice - 1, 5)];
            meter.bar = row.beats;
            meter.beat = row.beatUnit;
        }
        else if (hostNumerator >= 1 && hostDenominator >= 1)
        {
            meter.bar = hostNumerator * 4.0 / hostDenominator;
            // Eighth-note meters with a numerator divisible by 3 count in dotted quarters: 6/8 has
            // a bar of 3.0, a beat of 1.5 and so 2 beats. An unusable host signature leaves the
            // 4/4 defaults.
            meter.beat = hostDenominator == 8 && hostNumerator % 3 == 0 ? 1.5 : 4.0 / hostDenominator;
        }

        meter.beatsPerBar = (int) std::lround (meter.bar / meter.beat);
        return meter;
    }

    double chainLength (const theory::Progression& chain)
    {
        return slotStart (chain, chain.count);
    }

    double slotStart (const theory::Progression& chain, int index)
    {
        double start = 0.0;

        // An index beyond the chain is held at count, which is how chainLength gets the full sum.
        for (int i = 0; i < std::min (index, chain.count); ++i)
            start += chain.slots[(size_t) i].bars;

        return start;
    }

    int currentSlot (const theory::Progression& chain, double chainPosition)
    {
        if (chain.count <= 0)
            return 0;

        const double length = chainLength (chain);
        double p = chainPosition;

        // Using floor also wraps negative positions into the chain.
        if (length > 0.0)
            p -= std::floor (p / length) * length;

        double end = 0.0;

        for (int i = 0; i < chain.count; ++i)
        {
            end += chain.slots[(size_t) i].bars;

            // A position within 1e-9 of a slot's end already belongs to the next slot, so rounding
            // does not hold the old one. Slots of one bar each put 2.5 in slot 0 of a two-slot
            // chain.
            if (end - 1e-9 > p)
                return i;
        }

        return chain.count - 1;
    }

    double passNumber (double playPosition, double chainLength, double chainPosition)
    {
        if (chainLength <= 0.0 || chainPosition < 0.0)
            return -1.0;

        // The small offset keeps a quotient such as 1.9999999999 from being counted as pass 1 when
        // pass 2 has begun.
        return std::floor (playPosition / chainLength + 1e-9);
    }

    juce::uint64 notesSignature (const std::vector<ShownNote>& notes)
    {
        constexpr juce::uint64 prime = 1099511628211ull;
        juce::uint64 h = (juce::uint64) notes.size() * prime;

        for (const auto& note : notes)
        {
            // Times count in whole thousandths of a bar, so a start moving from 1.0001 to 1.0004
            // leaves the hash unchanged.
            const auto start = (juce::uint64) (juce::int64) (note.start * 1000.0);
            const auto end = (juce::uint64) (juce::int64) (note.end * 1000.0);
            const juce::uint64 isBass = note.part == 1 ? 1 : 0, isMelody = note.melody != 0 ? 1 : 0;
            const juce::uint64 mixed = start * 31 + 7 * (juce::uint64) (juce::int64) note.pitch + 3 * isBass
                                     + 5 * isMelody + end * 17;
            h = (h ^ mixed) * prime;
        }

        return h;
    }

    juce::int64 soundingSignature (juce::uint64 chord0, juce::uint64 chord1, juce::uint64 bass0,
                                   juce::uint64 melody0, int chordRoot)
    {
        // The factors are odd, so a change in any single mask word changes the result. The + 2
        // keeps a root of -1 positive before the cast.
        const juce::uint64 s = chord0 ^ (3 * chord1) ^ (5 * bass0) ^ (7 * melody0)
                             ^ (juce::uint64) ((juce::int64) chordRoot + 2);
        return (juce::int64) s;
    }

    // The unsigned difference survives the counter's wrap: now = 100 and lastRefresh = 4294967196
    // give 200, which is not yet due.
    bool refreshDue (juce::uint32 now, juce::uint32 lastRefresh, double pass, double lastPass)
    {
        // 0 marks the notes stale (the view was just shown), however little the counter has run.
        return lastRefresh == 0 || (juce::uint32) (now - lastRefresh) > 300u || pass != lastPass;
    }

    bool repaintDue (bool notesChanged, double position, double lastPosition, juce::int64 signature,
                     juce::int64 lastSignature, juce::uint32 now, juce::uint32 lastRepaint)
    {
        return notesChanged || position != lastPosition || signature != lastSignature
            || (juce::uint32) (now - lastRepaint) > 400u;
    }
}
