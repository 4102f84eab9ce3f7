#include "ChordPlayerProcessor.h"

#include <state/state.h>

// The chain as a Standard MIDI File: one pass of the chords, the bass, the drums and the composed melody, as the
// engine plays them, with the tempo and the meter.

namespace
{
    constexpr int chordPart = 0;
    constexpr int melodyPart = 2;
    constexpr int drumPart = 3;
    constexpr int melodyChannel = 3;

    bool includes (int part, int wanted) noexcept
    {
        return part == chainmidi::allParts || part == wanted;
    }

    /** The drummer's hits into the export's sequence. */
    class ExportDrumSink final : public DrumHitSink
    {
    public:
        ExportDrumSink (juce::MidiMessageSequence& s, double end) : sequence (s), chainLength (end) {}

        void hit (int note, int velocity, double time) noexcept override
        {
            chainmidi::addDrumHit (sequence, note, velocity, time, chainLength);
        }

    private:
        juce::MidiMessageSequence& sequence;
        double chainLength;
    };

    juce::StringArray chordSymbolsOf (const PatternContext& context)
    {
        juce::StringArray symbols;
        const auto& chain = *context.chain;

        for (int i = 0; i < chain.count; ++i)
            if (! chain.slots[(size_t) i].rest)
                symbols.add (chain.chordName (i, context.key, context.mode));

        return symbols;
    }

    /** The composed melody on channel 3, cut at the chain's end. A note of a melody not yet recomposed for a
        shorter chain, starting at its end or later, is left out: its note-off would come before it. */
    void addMelody (juce::MidiMessageSequence& sequence, const std::vector<melody::Note>& notes, double chainLength)
    {
        for (const auto& note : notes)
        {
            if (note.start < 0.0 || note.start >= chainLength)
                continue;

            const auto pitch = note.pitch & 0x7f;
            const auto velocity = (juce::uint8) juce::jlimit (1, 127, note.velocity);
            const auto end = juce::jmin (chainLength, note.start + note.length);

            sequence.addEvent (juce::MidiMessage::noteOn (melodyChannel, pitch, velocity),
                               note.start * chainmidi::ticksPerQuarter);
            sequence.addEvent (juce::MidiMessage::noteOff (melodyChannel, pitch, (juce::uint8) 0),
                               end * chainmidi::ticksPerQuarter);
        }
    }
}

bool ChordPlayerProcessor::exportChainMidi (juce::File& file, bool split, int part)
{
    ChainPass pass;
    prepareChainPass (pass, false, true);

    const auto& context = pass.context;
    const auto chainLength = pass.chainLength;

    juce::MidiMessageSequence sequence;
    chainmidi::addTempoAndMeter (sequence, published.tempo.load(), context.barLength, context.beatLength);

    if (chainLength > 0.0)
    {
        GeneratorState state;
        ExportSink sink (part, sequence, chainLength);
        exportLayer (state, context, pass.chordLayer(), chordPart, chainLength, sink);
        exportLayer (state, context, pass.bassLayer(), chordPart + 1, chainLength, sink);

        if (pass.drumsOn && includes (part, drumPart))
            exportChainDrums (sequence, pass);

        if (pass.autoMelody && includes (part, melodyPart))
            addMelody (sequence, pass.melody, chainLength);
    }

    sequence.updateMatchedPairs();

    file = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getChildFile (chainmidi::fileNameFor (chordSymbolsOf (context), part));

    return chainmidi::writeFile (chainmidi::buildFile (sequence, split), file);
}

void ChordPlayerProcessor::exportChainDrums (juce::MidiMessageSequence& sequence, const ChainPass& pass)
{
    const auto& context = pass.context;

    DrumSettings settings;
    settings.groove = &drums::grooveToPlay (pass.drumStyle, *context.style, context.barLength,
                                            context.beatLength);
    settings.complexity = pass.drumComplexity;
    settings.swing = context.swing;
    settings.humanize = context.humanize;
    settings.humanizeVel = context.humanizeVel;
    settings.chainBars = pass.totalBars;
    settings.barLength = context.barLength;
    settings.beatLength = context.beatLength;

    // Seeded alike on every export, so the same chain and settings always humanise alike.
    juce::Random random (1);
    ExportDrumSink sink (sequence, pass.chainLength);
    drums::playDrums (settings, 0.0, pass.chainLength, random, sink);
}
