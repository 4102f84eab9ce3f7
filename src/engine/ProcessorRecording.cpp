/*
 * Collects a MIDI recording and feeds the audio take. While armed, feedRecording pushes each
 * running block's notes into a ring; drainRecording empties that ring into the sequence and shifts
 * the times so that the recording's start bar is 0. writeRecordingMidi writes only what has been
 * drained, so finishRecording belongs before it. The take gets the mixed output together with the
 * part buffers the mix has just used.
 */
#include "ChordPlayerProcessor.h"
#include "RecordingFeed.h"

#include <state/state.h>

// The MIDI recording and the audio take: the audio thread's feeds and the message thread's side.

//==============================================================================
void ChordPlayerProcessor::feedRecording() noexcept
{
    const auto& v = blockValues;
    if (! published.recordingArmed.load() || ! v.running)
        return;

    // A negative start means none is fixed yet, so the first armed, running block sets it and
    // later ones leave it. At position 5.5 with bars of 4 quarters it becomes 4.0, and a note at
    // 5.5 is later stored at 1.5.
    if (published.recordingStart.load() < 0.0)
        published.recordingStart = recording::startBarLine (v.position, v.meter.barLength);

    recording::pushNotes (recordingFifo, generatedMidi, v.position, v.quartersPerSample);

    // The played melody goes to channel 4; channel 3 there is the composed melody the block appended.
    recording::pushNotes (recordingFifo, playedMidi, v.position, v.quartersPerSample, 4, 3);
}

void ChordPlayerProcessor::resetRecording()
{
    // Drained before the clearing, because draining itself adds to the sequence, the count and the
    // length; entries left in the ring would otherwise turn up in the next recording.
    drainRecording();
    recordedMidi.clear();
    recordedEventCount = 0;
    recordedLength = 0.0;
    published.recordingStart = -1.0;
}

void ChordPlayerProcessor::drainRecording()
{
    const auto start = juce::jmax (0.0, published.recordingStart.load());

    recordingFifo.drain ([this, start] (const RecordedMessage& entry)
    {
        const auto time = entry.time - start;
        // An event from before the start is kept and moved to 0, so the sequence gets no negative
        // time.
        recordedMidi.addEvent (juce::MidiMessage (entry.bytes[0], entry.bytes[1], entry.bytes[2], juce::jmax (time, 0.0)));
        recordedLength = juce::jmax (recordedLength, time);
        ++recordedEventCount;
    });
}

void ChordPlayerProcessor::finishRecording()
{
    drainRecording();
    // Runs after the drain, so that note-offs still waiting in the ring are in the sequence before
    // open notes are closed.
    recordingfile::closeOpenNotes (recordedMidi, recordedLength);
}

bool ChordPlayerProcessor::writeRecordingMidi (const juce::File& file)
{
    if (recordedEventCount == 0)
        return false;

    const auto timeSig = params.timeSig != nullptr ? (int) params.timeSig->load() : 0;
    const auto meter = transport::meterFor (timeSig, published.hostTimeSigNumerator.load(), published.hostTimeSigDenominator.load());

    return recordingfile::writeRecording (file, recordedMidi, published.tempo.load(), meter.barLength, meter.beatLength);
}

//==============================================================================
void ChordPlayerProcessor::feedTake (const juce::AudioBuffer<float>& output) noexcept
{
    audioTake.feed (output, { &chordBuffer, &bassBuffer, &melodyBuffer, &drumBuffer }, output.getNumSamples());
}

juce::File ChordPlayerProcessor::takeFile (int n)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("Quorvelle take " + juce::String (juce::jlimit (0, 3, n)) + ".wav");
}

juce::File ChordPlayerProcessor::mixTakeFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Quorvelle take.wav");
}

bool ChordPlayerProcessor::startAudioTake()
{
    const auto rate = getSampleRate();
    // The four files follow the order of the part buffers in feedTake: chords, bass, melody,
    // drums. The rate falls back to 44100 while the processor has none.
    return audioTake.start (mixTakeFile(), { takeFile (0), takeFile (1), takeFile (2), takeFile (3) },
                            rate > 0.0 ? rate : 44100.0);
}

void ChordPlayerProcessor::stopAudioTake()
{
    audioTake.stop();
}

juce::int64 ChordPlayerProcessor::takeLengthSamples() const noexcept
{
    return audioTake.takeLength.load();
}

bool ChordPlayerProcessor::userRhythmInForce (juce::String& name)
{
    // On false the caller's name stays untouched; the lock is taken only to copy the string.
    if (! userRhythmState.userRhythmActive.load())
        return false;

    const juce::SpinLock::ScopedLockType scope (userRhythmState.userRhythmLock);
    name = userRhythmState.userRhythm.name;
    return true;
}
