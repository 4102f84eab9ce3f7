/*
 * Turns one note specification of a sounding step into pitches, velocities and times. stepNotes
 * takes the voicing's tones, picks and suspends them, then shifts each pitch, folds it into its
 * layer's range, varies its velocity and timing and hands it to a sink. Playback, note list and
 * export differ only in the sink, which never influences the random draws. The same state, context
 * and input therefore give the same notes in each of them, and a silent run moves the generator
 * just as far. Two draws belong to the step and two more to each pitch kept, so an added or
 * reordered draw changes the notes that follow.
 */
#include "StepNotes.h"

#include "Transport.h"

#include <cmath>

namespace
{
    bool inMask (int mask, int pitch) noexcept { return (mask >> theory::pitchClass (pitch)) & 1; }

    /** The first draw of a pair: a float in [0, 1), never quite 1. */
    double nextUnit (juce::Random& random) noexcept
    {
        return (double) juce::jmin (random.nextFloat(), 0.9999999f);
    }

    // Moves down first and up last, so the low limit wins in a range narrower than an octave. The
    // callers pass a top of at least low + 11, which leaves exactly one fitting octave or more:
    // with 48..59, 62 becomes 50.
    int foldInto (int pitch, int low, int top) noexcept
    {
        while (pitch > top)
            pitch -= 12;

        while (pitch < low)
            pitch += 12;

        return pitch;
    }

    /** The nearest pitch whose class is in the mask, the lower one at equal distance; unchanged when none. */
    int snapToMask (int pitch, int mask) noexcept
    {
        for (int distance = 0; distance < 12; ++distance)
        {
            if (inMask (mask, pitch - distance))
                return pitch - distance;

            if (inMask (mask, pitch + distance))
                return pitch + distance;
        }

        return pitch;
    }

    // Semitones from the root to the chord's second tone; a chord of fewer than two tones counts
    // as having a major third.
    int secondInterval (const theory::Chord& chord) noexcept
    {
        return chord.count >= 2 ? chord.intervals[1] : 4;
    }

    /** The pitches a specification asks for, before the suspension and the shifts. */
    int pitchesOf (const StepNoteInput& input, const int* tones, int toneCount, int (&out)[ChordVoicing::maxNotes]) noexcept
    {
        const auto& spec = *input.spec;
        const auto first = juce::jmax (spec.tone, 0);

        if (spec.wholeChord)
        {
            // The bass layer's whole chord is the bass note and the seventh semitone above it,
            // whatever the tone number says.
            if (input.layer == 1)
            {
                out[0] = input.voicing->bassNote;
                out[1] = input.voicing->bassNote + 7;
                return 2;
            }

            // The tone number is the first tone kept here; one at or past the end of the list
            // leaves no pitch.
            int count = 0;
            for (int i = first; i < toneCount && count < ChordVoicing::maxNotes; ++i)
                out[count++] = tones[i];

            return count;
        }

        // Tone numbers past the list go round it in octaves: with three tones, tone 4 is tones[1]
        // shifted by 12, downwards for a chord layer that wraps down. toneCount must not be 0.
        const auto octaves = first / toneCount;
        const auto downward = input.layer == 0 && input.wrapDown;
        out[0] = tones[first % toneCount] + (downward ? -12 : 12) * octaves;
        return 1;
    }

    // Replaces or isolates the chord's second tone, found by pitch class so that it is caught in
    // each octave. Variant 3 keeps only that tone and may leave no pitch at all.
    void applySuspension (int sus, const theory::Chord& chord, int* pitches, int& count) noexcept
    {
        if (sus <= 0)
            return;

        const auto second = secondInterval (chord);
        const auto third = theory::pitchClass (chord.root + second);

        if (sus == 3)
        {
            int kept = 0;
            for (int i = 0; i < count; ++i)
                if (theory::pitchClass (pitches[i]) == third)
                    pitches[kept++] = pitches[i];

            count = kept;
            return;
        }

        // Variant 1 lands 2 semitones above the root, the others 5. Over C, an E moves by -2 to D
        // or by +1 to F, an E flat by -1 or +2.
        const auto from = (second == 3 || second == 4) ? second : 4;
        const auto shift = (sus == 1 ? 2 : 5) - from;

        for (int i = 0; i < count; ++i)
            if (theory::pitchClass (pitches[i]) == third)
                pitches[i] += shift;
    }
}

//==============================================================================
void stepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                StepNoteSink& sink) noexcept
{
    const auto& spec = *input.spec;
    const auto& chord = *input.chord;
    const auto& voicing = *input.voicing;
    const auto bassLayer = input.layer == 1;

    int tones[ChordVoicing::maxNotes] {};
    const auto toneCount = bassLayer ? voicing.bassTones (chord, tones)
                                     : voicing.chordTones (chord, input.voices, input.wrapDown, tones);
    // Leaves before pitchesOf divides by the count, and before any random draw.
    if (toneCount <= 0)
        return;

    int pitches[ChordVoicing::maxNotes] {};
    auto count = pitchesOf (input, tones, toneCount, pitches);
    applySuspension (spec.chordVariant, chord, pitches, count);

    // An altered fifth of 6 or 8 semitones is taken from the chord only when its bass is negative;
    // otherwise the added fifth is a plain 7.
    const auto third = chord.count >= 3 ? chord.intervals[2] : 7;
    const auto fifth = (chord.count >= 3 && chord.bass < 0 && third >= 6 && third <= 8) ? third : 7;

    const auto layerVelocity = bassLayer ? context.bassVelocity : context.velocity;
    if (layerVelocity <= 0)
        return;

    auto& random = state.random;
    // One draw shared by all pitches of the step: at full humanizing the velocity varies by up to
    // 12 percent, so 80 becomes 70.4 to 89.6.
    const auto stepVelocity = layerVelocity * (double) spec.velocity
                            * (1.0 + (2.0 * nextUnit (random) - 1.0) * context.humanizeVel * 0.12);
    // Drawn even when humanize is 0, so that the setting does not change how far the generator
    // moves.
    const auto stepOffset = (2.0 * random.nextDouble() - 1.0) * context.humanize * 0.04;

    const auto scaleMask = spec.scaleSteps != 0 ? theory::chordScaleMask (chord, context.key, context.mode) : 0;
    const auto chordLow = context.voicing == 1 ? context.chordLo - 12 : context.chordLo;

    for (int i = 0; i < count; ++i)
    {
        auto pitch = pitches[i];

        if (spec.addFifth)
            pitch += spec.tone <= 0 ? fifth : 7;

        if (spec.addThird)
            pitch += secondInterval (chord);

        pitch += 12 * spec.octave;
        // Puts the added tone under the original one: 60 plus a fifth is 67, and 55 after the
        // drop.
        if (spec.below && (spec.addFifth || spec.addThird))
            pitch -= 12;

        if (spec.scaleSteps != 0)
        {
            // Snapping first gives the steps a scale tone to count from. Only one of the two loops
            // runs, depending on the sign.
            pitch = snapToMask (pitch, scaleMask);

            for (int s = 0; s < spec.scaleSteps; ++s)
                pitch = theory::nextToneUp (pitch, scaleMask);

            for (int s = 0; s > spec.scaleSteps; --s)
                pitch = theory::nextToneDown (pitch, scaleMask);
        }

        // Comes after the scale steps, so a chromatic shift is not pulled back into the scale.
        pitch += spec.semitones;

        if (bassLayer)
        {
            pitch = foldInto (pitch, context.bassLo, juce::jmax (context.bassHi, context.bassLo + 11));
        }
        else
        {
            pitch = foldInto (pitch, chordLow, juce::jmax (context.chordHi, chordLow + 11));

            // The ceiling yields to the floor an octave below chordLo. With chordLo 48 and a
            // ceiling of 40, 57 drops to 45 and stays there, since 33 would be under 36.
            while (pitch >= voicing.ceiling && pitch - 12 >= context.chordLo - 12)
                pitch -= 12;
        }

        // A dropped pitch makes no draws. That depends on the input alone, so the sinks still
        // agree.
        if (pitch < 0 || pitch > 127)
            continue;

        const auto velocity = stepVelocity * (1.0 + (2.0 * nextUnit (random) - 1.0) * context.humanizeVel * 0.3);
        const auto offset = stepOffset + (2.0 * random.nextDouble() - 1.0) * context.humanize * 0.08;

        // Both times get the same offset, which keeps the note's length. The lower velocity limit
        // matters because a MIDI note-on of velocity 0 means note-off.
        sink.emit (input.layer, pitch, juce::jlimit (1, 127, (int) std::lround (velocity)),
                   input.start + offset, input.end + offset);
    }
}

//==============================================================================
PlaybackSink::PlaybackSink (SoundingNotes& notes, juce::MidiBuffer& m, juce::int64 clock, int n, double start,
                            double qps) noexcept
    : sounding (notes), midi (m), sampleClock (clock), numSamples (juce::jmax (1, n)), blockStart (start),
      quartersPerSample (qps)
{
}

void PlaybackSink::emit (int layer, int pitch, int velocity, double start, double end) noexcept
{
    // Humanizing can push a start outside the block, so it is clamped to the block's samples. The
    // end may lie in a later block, but is at least one sample after the start.
    const auto startSample = juce::jlimit (0, numSamples - 1, transport::samplesIn (start - blockStart, quartersPerSample));
    const auto endSample = juce::jmax (startSample + 1, transport::samplesIn (end - blockStart, quartersPerSample));

    sounding.start (midi, layer + 1, pitch, velocity, startSample, sampleClock + endSample, SoundingNotes::patternNotes);
}

ListSink::ListSink (std::vector<ShownNote>& l, double o, double bar, double chain) noexcept
    : list (l), origin (o), barLength (bar), chainLength (chain)
{
}

void ListSink::emit (int layer, int pitch, int, double start, double end) noexcept
{
    list.push_back ({ juce::jmax (0.0, start - origin) / barLength,
                      juce::jmin (chainLength, end - origin) / barLength,
                      pitch, (juce::uint8) layer, 0 });
}

ExportSink::ExportSink (int filter, juce::MidiMessageSequence& s, double end) noexcept
    : partFilter (filter), sequence (s), exportEnd (end)
{
}

void ExportSink::emit (int layer, int pitch, int velocity, double start, double end) noexcept
{
    if (partFilter >= 0 && partFilter != layer)
        return;

    const auto channel = layer + 1;
    const auto onTick = juce::jmax (0.0, start) * 960.0;
    const auto offTick = juce::jmin (exportEnd, end) * 960.0;
    auto& last = lastNotes[channel * 128 + pitch];

    // Left to the file's reader, overlapping notes of one key would leave it a note-off too many.
    auto moveLastOff = [this, &last, channel, pitch] (double tick)
    {
        // The event is removed and added again because the sequence is ordered by time. Deleting
        // it invalidates the old pointer, so last.off must take the new one.
        const auto index = sequence.getIndexOf (last.off);
        if (index < 0)
            return false;

        sequence.deleteEvent (index, false);
        last.off = sequence.addEvent (juce::MidiMessage::noteOff (channel, pitch, (juce::uint8) 0), tick);
        return true;
    };

    // A second strike at the same tick only gives the existing note its own end, not before its
    // start.
    if (last.off != nullptr && last.onTick == onTick && moveLastOff (juce::jmax (offTick, onTick)))
        return;

    // Must run before the new note-on is added: events of equal time keep their order of
    // insertion, which puts the note-off first. A note from 0 to 960 struck again at 480 ends at
    // 480.
    if (last.off != nullptr && last.onTick < onTick && last.off->message.getTimeStamp() > onTick)
        moveLastOff (onTick);

    sequence.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) velocity), onTick);
    last = { onTick, sequence.addEvent (juce::MidiMessage::noteOff (channel, pitch, (juce::uint8) 0), offTick) };
}

//==============================================================================
void listStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                    std::vector<ShownNote>& list, double origin, double barLength, double chainLength)
{
    ListSink sink (list, origin, barLength, chainLength);
    stepNotes (state, context, input, sink);
}

// Does the full calculation because the number of draws depends on how many pitches survive; a
// fixed count would not match.
void skipStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input) noexcept
{
    SilentSink sink;
    stepNotes (state, context, input, sink);
}

void exportStepNotes (GeneratorState& state, const PatternContext& context, const StepNoteInput& input,
                      int partFilter, juce::MidiMessageSequence& sequence, double exportEnd)
{
    ExportSink sink (partFilter, sequence, exportEnd);
    stepNotes (state, context, input, sink);
}
