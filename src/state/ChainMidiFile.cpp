/*
 * Turns note and meta events into a MIDI file on disk. A caller fills a sequence through
 * addTempoAndMeter and addDrumHit, which place their events in ticks. buildFile then keeps that
 * sequence as one track or splits it by channel. writeFile encodes the result in memory first and
 * passes on the finished bytes, so a failed encoding does not touch the target.
 */
#include "ChainMidiFile.h"

#include "FileReplace.h"

#include <cmath>

namespace chainmidi
{
    namespace
    {
        constexpr int drumChannel = 10;
        constexpr int maxNameLength = 80;
        constexpr double drumHitLength = 0.12;

        // Halves move away from zero on both sides: 2.5 gives 3, and -2.5 gives -floor (3.0) = -3.
        int roundHalfAway (double x) noexcept
        {
            return (int) (x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5));
        }

        // The index is the part number used by fileNameFor, and the order is also the track order
        // of the split file.
        constexpr int partChannels[] = { 1, 2, 3, drumChannel };
    }

    TimeSignature timeSignatureFor (double barLength, double beatLength) noexcept
    {
        // 1.5 is exact in binary, so the equality test is reliable. A 6/8 bar of 3.0 quarter notes
        // gives 6 over 2 to the power 3.
        if (beatLength == 1.5)
            return { roundHalfAway (barLength * 2.0), 3 };

        return { roundHalfAway (barLength), 2 };
    }

    int microsecondsPerQuarter (double tempo) noexcept
    {
        // The tempo event has three bytes for this value, hence the cap at 16777215, reached below
        // about 3.6 BPM. A tempo of zero or less counts as 120 BPM.
        return tempo > 0.0 ? (int) juce::jmin (60000000.0 / tempo, 16777215.0) : 500000;
    }

    void addTempoAndMeter (juce::MidiMessageSequence& sequence, double tempo, double barLength, double beatLength)
    {
        const auto signature = timeSignatureFor (barLength, beatLength);
        // The event stores the numerator in one byte, and a very short bar would round to 0.
        const auto numerator = juce::jlimit (1, 255, signature.numerator);

        sequence.addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarter (tempo)), 0.0);
        sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 1 << signature.denominatorPower), 0.0);
    }

    juce::String fileNameFor (const juce::StringArray& chordSymbols, int part)
    {
        // A slash would act as a folder separator in the name: "C#m/G#" becomes "Csm_Gs".
        auto name = chordSymbols.joinIntoString (" ").replace ("#", "s").replace ("/", "_");

        if (name.isEmpty())
            name = "Chord Progression";

        if (part >= 0 && part < 4)
            name = trackNameOf (partChannels[part]) + " - " + name;

        // The cut comes after the part prefix, so the prefix uses up some of the 80 characters,
        // and before the extension, so ".mid" survives.
        return name.substring (0, maxNameLength) + ".mid";
    }

    juce::String trackNameOf (int channel)
    {
        switch (channel)
        {
            case 1:            return "Chords";
            case 2:            return "Bass";
            case 3:            return "Melody";
            case drumChannel:  return "Drums";
            default:           return {};
        }
    }

    juce::MidiFile buildFile (const juce::MidiMessageSequence& sequence, bool split)
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarter);

        if (! split)
        {
            file.addTrack (sequence);
            return file;
        }

        juce::MidiMessageSequence meta;

        // Meta events report channel 0, so the channel loop below never picks them up again.
        for (const auto* event : sequence)
            if (event->message.isMetaEvent())
                meta.addEvent (event->message);

        file.addTrack (meta);

        for (const auto channel : partChannels)
        {
            juce::MidiMessageSequence track;
            track.addEvent (juce::MidiMessage::textMetaEvent (3, trackNameOf (channel)), 0.0);

            for (const auto* event : sequence)
                if (event->message.getChannel() == channel)
                    track.addEvent (event->message);

            // The name event is already in the track, so only a second event shows that the
            // channel has content.
            if (track.getNumEvents() > 1)
                file.addTrack (track);
        }

        return file;
    }

    juce::MemoryBlock encode (const juce::MidiFile& file)
    {
        juce::MemoryOutputStream out;

        if (! file.writeTo (out, 1))
            return {};

        return out.getMemoryBlock();
    }

    bool writeFile (const juce::MidiFile& file, const juce::File& target)
    {
        const auto bytes = encode (file);
        return ! bytes.isEmpty() && statefiles::replaceFileContent (target, bytes);
    }

    void addDrumHit (juce::MidiMessageSequence& sequence, int note, int velocity, double time, double chainLength)
    {
        const auto start = juce::jmax (time, 0.0);

        if (start >= chainLength)
            return;

        // The length counts from the clamped start. In a chain of 4.0, a hit at 3.95 ends at 4.0
        // instead of 4.07.
        const auto end = juce::jmin (chainLength, start + drumHitLength);
        const auto pitch = juce::jlimit (0, 127, note);
        // The lower limit is 1 because a note-on with velocity 0 means note-off.
        const auto level = (juce::uint8) juce::jlimit (1, 127, velocity);

        sequence.addEvent (juce::MidiMessage::noteOn (drumChannel, pitch, level), start * ticksPerQuarter);
        sequence.addEvent (juce::MidiMessage::noteOff (drumChannel, pitch, (juce::uint8) 0), end * ticksPerQuarter);
    }
}
