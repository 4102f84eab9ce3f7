#include "ChordPlayerProcessor.h"

#include "Mix.h"

// The sounding half of the block: the split of the generated events into parts, the hosted plug-in, the
// synthesisers, the part levels and step-volume envelopes, the audition note, the mix, the reverb, the drums,
// the soft clip and the meter; and the masks of the notes that sound.

namespace
{
    float parameterValue (const std::atomic<float>* value, float fallback) noexcept
    {
        return value != nullptr ? value->load() : fallback;
    }

    constexpr int midiOnlyMode = 2;

    void clearUnlessClear (juce::AudioBuffer<float>& buffer) noexcept
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
    }
}

//==============================================================================
void ChordPlayerProcessor::publishSoundingNotes() noexcept
{
    const auto masks = mix::soundingMasks (activeNotes, correctedPitchHolds);

    for (size_t i = 0; i < masks.size(); ++i)
        published.soundingNotes[i / 2][i % 2] = masks[i];
}

void ChordPlayerProcessor::splitParts (int numSamples) noexcept
{
    // Grown only when a larger block arrives; a smaller one leaves the capacity alone.
    for (auto* part : { &chordBuffer, &melodyBuffer, &bassBuffer })
        if (part->getNumChannels() < 2 || part->getNumSamples() < numSamples)
            part->setSize (2, numSamples, false, false, true);

    clearUnlessClear (chordBuffer);
    clearUnlessClear (bassBuffer);
    chordMidi.clear();
    bassMidi.clear();

    for (const auto event : generatedMidi)
    {
        switch (mix::channelOf (event.data, event.numBytes))
        {
            case 10: triggerDrum (event.getMessage(), event.samplePosition); break;
            case 2:  bassMidi.addEvent (event.data, event.numBytes, event.samplePosition); break;
            case 3:  playedMidi.addEvent (event.data, event.numBytes, event.samplePosition); break;
            default: chordMidi.addEvent (event.data, event.numBytes, event.samplePosition); break;
        }
    }
}

const juce::MidiBuffer& ChordPlayerProcessor::instrumentEvents (const juce::MidiBuffer& part) noexcept
{
    // The synthesiser turns every event into a juce::MidiMessage, which allocates for a long system message.
    // The built-in instruments ignore system messages, so they get the part without them.
    instrumentMidi.clear();

    for (const auto event : part)
        if (mix::channelOf (event.data, event.numBytes) != 0)
            instrumentMidi.addEvent (event.data, event.numBytes, event.samplePosition);

    return instrumentMidi;
}

bool ChordPlayerProcessor::renderHostedPlugin (int numSamples) noexcept
{
    const auto wasPlaying = hostedPlugin.playedLastBlock();
    const auto playing = hostedPlugin.render (chordBuffer, chordMidi, bassMidi, bassOnChordSound, pluginMidi, numSamples);

    // A note that started on the built-in voices would get its note-off at the plug-in, and the other way round:
    // when the plug-in takes over or gives up, the built-in voices let go of what they hold.
    if (playing != wasPlaying)
    {
        chordSynth.allNotesOff (0, true);
        chordBassSynth.allNotesOff (0, true);
    }

    return playing;
}

void ChordPlayerProcessor::playAuditionNote (int numSamples) noexcept
{
    const auto taken = published.melodyAudition.exchange (-1);

    if (taken < 0)
    {
        if (auditionSounding >= 0)
        {
            auditionRemaining -= juce::jmax (1, numSamples);
            if (auditionRemaining <= 0)
            {
                playedMidi.addEvent (juce::MidiMessage::noteOff (mix::auditionChannel, auditionSounding, (juce::uint8) 0), 0);
                auditionSounding = -1;
            }
        }

        return;
    }

    if (auditionSounding >= 0)
        playedMidi.addEvent (juce::MidiMessage::noteOff (mix::auditionChannel, auditionSounding, (juce::uint8) 0), 0);

    auditionSounding = juce::jmin (taken, 127);
    auditionRemaining = (int) (sampleRate * mix::auditionSeconds);

    if ((int) parameterValue (params.midiOut, 0.0f) != midiOnlyMode)
        playedMidi.addEvent (juce::MidiMessage::noteOn (mix::auditionChannel, auditionSounding, (juce::uint8) 100), 0);
}

//==============================================================================
void ChordPlayerProcessor::renderAndMix (juce::AudioBuffer<float>& output) noexcept
{
    const auto& v = blockValues;
    const auto numSamples = output.getNumSamples();

    // The bass takes the chord sound while "bassSound" is 0; the synthesiser given up lets its notes ring out.
    const auto bassTakesChordSound = (int) parameterValue (params.bassSound, 0.0f) == 0;
    if (bassTakesChordSound != bassOnChordSound)
    {
        (bassOnChordSound ? chordBassSynth : bassSynth).allNotesOff (0, true);
        bassOnChordSound = bassTakesChordSound;
    }

    renderHostedPlugin (numSamples);

    auto& bassInUse = bassOnChordSound ? chordBassSynth : bassSynth;
    auto& bassIdle = bassOnChordSound ? bassSynth : chordBassSynth;
    chordSynth.renderNextBlock (chordBuffer, instrumentEvents (chordMidi), 0, numSamples);
    bassInUse.renderNextBlock (bassBuffer, bassMidi, 0, numSamples);
    silentMidi.clear();
    bassIdle.renderNextBlock (bassBuffer, silentMidi, 0, numSamples);

    const mix::StepClock clock { v.position, v.quartersPerSample, v.meter.barLength, v.grid.anchorPpq, v.grid.anchorBar };

    const auto* bassLayer = patternContext.bassRhythm;
    const auto bassEnvelope = bassLayer != nullptr && v.chordsOn && v.running && ! bassLayer->stepVolumes.empty();
    mix::applyStepEnvelope (bassStepLevel, bassEnvelope ? bassLayer : nullptr, clock, numSamples, 1.0f, { &bassBuffer });

    chordBuffer.applyGain (0, numSamples, mix::partLevel (v.velocity));
    bassBuffer.applyGain (0, numSamples, mix::partLevel (v.bassVelocity));

    // Always run: it also sets the chord and bass mix level.
    const auto* style = patternContext.style;
    const auto chordEnvelope = style != nullptr && v.chordsOn && v.running && style->chordEnvelope
                               && ! style->chords.stepVolumes.empty();
    mix::applyStepEnvelope (chordStepLevel, chordEnvelope ? &style->chords : nullptr, clock, numSamples,
                            mix::partMixLevel, { &chordBuffer, &bassBuffer });

    playAuditionNote (numSamples);

    clearUnlessClear (melodyBuffer);
    melodySynth.renderNextBlock (melodyBuffer, instrumentEvents (playedMidi), 0, numSamples);
    melodyBuffer.applyGain (0, numSamples, parameterValue (params.melodyVolume, 0.8f) * mix::melodyMixLevel);

    const auto numChannels = juce::jmin (output.getNumChannels(), getTotalNumOutputChannels());

    if (numChannels > 0)
    {
        for (const auto* part : { &chordBuffer, &bassBuffer, &melodyBuffer })
            mix::addStereoPart (output, numChannels, *part, numSamples);

        reverb.setParameters (mix::reverbParameters (parameterValue (params.reverb, 0.25f)));

        if (numChannels >= 2)
            reverb.processStereo (output.getWritePointer (0), output.getWritePointer (1), numSamples);
        else
            reverb.processMono (output.getWritePointer (0), numSamples);
    }

    renderDrums (numSamples);

    auto peak = 0.0f;
    if (numChannels > 0)
    {
        mix::addStereoPart (output, numChannels, drumBuffer, numSamples);
        peak = mix::softClip (output, numChannels, numSamples);
    }

    ++published.blockCount;

    if (numChannels > 0)
        published.outputLevel = mix::nextMeterLevel (published.outputLevel.load(), peak);
}
