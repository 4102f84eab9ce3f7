/*
 * Turns the drummer's pattern into notes of the block's generated MIDI and plays those notes with
 * sample voices. runDrums passes the current settings and the block's time window to the drummer,
 * whose hits come back through DrumPlaybackSink and land in generatedMidi and activeNotes.
 * triggerDrum later starts a voice for a drum note-on, and renderDrums mixes the running voices
 * into drumBuffer, so it belongs after the block's triggers.
 */
#include "ChordPlayerProcessor.h"

// The audio block's drums: the drummer's notes on channel 10 and the sample voices that play them
// (started by the split of the block's events, rendered before the mix adds them after the reverb).

namespace
{
    constexpr int drumChannel = 10;
    constexpr double drumNoteSeconds = 0.1;
    constexpr int midiOnlyMode = 2;     // "midiOut": "Только MIDI"
    constexpr float drumMixLevel = 0.8f;

    /** The drummer's hits as notes of the block's generated MIDI, each a tenth of a second long. */
    class DrumPlaybackSink final : public DrumHitSink
    {
    public:
        DrumPlaybackSink (SoundingNotes& notes, juce::MidiBuffer& m, juce::int64 blockSample, double rate,
                          const BlockValues& v) noexcept
            : sounding (notes), midi (m), sampleClock (blockSample), values (v), length ((int) (rate * drumNoteSeconds))
        {
        }

        void hit (int note, int velocity, double time) noexcept override
        {
            // Turns musical time into a sample of this block. At 120 bpm and 48000 Hz a quarter
            // lasts 24000 samples, so a hit 0.01 quarters in lands near sample 240; rounding past
            // either edge is clamped into the block.
            const auto offset = juce::jlimit (0, values.numSamples - 1,
                                              transport::samplesIn (time - values.position, values.quartersPerSample));
            // The end is an absolute sample time, often in a later block, so activeNotes has to
            // carry the note until then. At 48000 Hz it lasts 4800 samples.
            sounding.start (midi, drumChannel, note, velocity, offset, sampleClock + offset + length, SoundingNotes::drums);
        }

    private:
        SoundingNotes& sounding;
        juce::MidiBuffer& midi;
        juce::int64 sampleClock;
        const BlockValues& values;
        int length;
    };
}

DrumSettings ChordPlayerProcessor::drumSettings() const noexcept
{
    const auto& v = blockValues;
    const auto& context = patternContext;
    // The pattern's own style comes first; the current one stands in when the context has none.
    const auto& style = context.style != nullptr ? *context.style : currentStyle();

    DrumSettings settings;
    settings.groove = &drums::grooveToPlay (v.drumStyle, style, v.meter.barLength, v.meter.beatLength);
    settings.complexity = v.drumComplexity;
    settings.swing = v.swing;
    settings.humanize = v.humanize;
    settings.humanizeVel = v.humanizeVel;
    settings.chainBars = context.totalBars();
    settings.barLength = v.meter.barLength;
    settings.beatLength = v.meter.beatLength;
    settings.anchorPpq = v.grid.anchorPpq;
    settings.anchorBar = v.grid.anchorBar;
    return settings;
}

void ChordPlayerProcessor::runDrums() noexcept
{
    const auto& v = blockValues;
    DrumPlaybackSink sink (activeNotes, generatedMidi, sampleClock, sampleRate, v);
    drums::playDrums (drumSettings(), v.window.start, v.window.end, drumRandom, sink);
}

const drums::KitData* ChordPlayerProcessor::drumKitInUse() const noexcept
{
    const auto kit = (int) (params.drumKit != nullptr ? params.drumKit->load() : -1.0f);
    // Null when there is no bank, no kit parameter or a number outside the slots; triggerDrum then
    // starts no voice.
    return drumBank != nullptr && kit >= 0 && kit < drums::Bank::slotCount ? drumBank->slot (kit) : nullptr;
}

void ChordPlayerProcessor::triggerDrum (const juce::MidiMessage& event, int samplePosition) noexcept
{
    // In MIDI-only mode no voice starts, while the note itself stays in the generated MIDI.
    if (! event.isNoteOn() || (params.midiOut != nullptr && (int) params.midiOut->load() == midiOnlyMode))
        return;

    if (const auto* kit = drumKitInUse())
        drums::startDrumVoice (drumVoices, drumRoundRobin, *kit, event.getNoteNumber(), event.getVelocity(),
                               samplePosition);
}

void ChordPlayerProcessor::renderDrums (int numSamples) noexcept
{
    numSamples = juce::jmax (1, numSamples);

    // Grows only when too small, and the old contents are not kept. The buffer may be longer than
    // the block, so readers must go by numSamples.
    if (drumBuffer.getNumChannels() < 2 || drumBuffer.getNumSamples() < numSamples)
        drumBuffer.setSize (2, numSamples, false, false, true);

    if (! drumBuffer.hasBeenCleared())
        drumBuffer.clear();

    // Unlike drumKitInUse this clamps to a valid row, since the level table is read even when no
    // kit plays.
    const auto row = juce::jlimit (0, drums::kitCount - 1, (int) (params.drumKit != nullptr ? params.drumKit->load() : 0.0f));
    const auto volume = params.drumVolume != nullptr ? params.drumVolume->load() : 0.75f;
    // One gain for all voices in the block: volume 0.75 with a kit level of 1 gives 0.75 * 0.8 =
    // 0.6.
    const auto gain = volume * drums::kits[row].level * drumMixLevel;

    drums::renderDrumVoices (drumVoices, drumBuffer, numSamples, gain, 44100.0 / drumSampleRate);
}
