#pragma once

#include "engine/engine.h"

#include <vector>

namespace result
{
    /** A view's meter in quarter notes, and the beats of a bar. */
    struct Meter
    {
        double bar = 4.0;
        double beat = 1.0;
        int beatsPerBar = 4;
    };

    /** The meter of the "timeSig" choice, or of the host's time signature when that choice is 0. */
    Meter viewMeter (int timeSigChoice, int hostNumerator, int hostDenominator);

    /** The chain's length in bars: the sum of its slots' lengths. */
    double chainLength (const theory::Progression& chain);

    /** The start of slot i in bars from the chain's start. */
    double slotStart (const theory::Progression& chain, int index);

    /** The slot that plays at a chain position (taken modulo the chain's length): the first whose end lies
        beyond it, else the last. 0 for an empty chain. */
    int currentSlot (const theory::Progression& chain, double chainPosition);

    /** The number of the pass through the chain that plays now, counted from the unwrapped play position in
        bars, or -1 while stopped or for an empty chain. */
    double passNumber (double playPosition, double chainLength, double chainPosition);

    /** A 64-bit hash of a note list; two renderings that hash alike show the same. */
    juce::uint64 notesSignature (const std::vector<ShownNote>& notes);

    /** What the keys show sounding: the chord part's two mask words, the first words of the bass and melody
        masks, and the chord root. */
    juce::int64 soundingSignature (juce::uint64 chord0, juce::uint64 chord1, juce::uint64 bass0,
                                   juce::uint64 melody0, int chordRoot);

    /** The notes are rendered again 300 ms after the last rendering (lastRefresh 0: never), and at once when a
        new pass begins. */
    bool refreshDue (juce::uint32 now, juce::uint32 lastRefresh, double pass, double lastPass);

    /** A tick repaints when the notes, the position or the sounding notes changed, and at least every 400 ms. */
    bool repaintDue (bool notesChanged, double position, double lastPosition, juce::int64 signature,
                     juce::int64 lastSignature, juce::uint32 now, juce::uint32 lastRepaint);
}
