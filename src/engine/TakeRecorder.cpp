/*
 * Runs a take from the record command to the saved files. Stopping has two halves: the flags drop
 * and the MIDI recording is finished at once, while the audio take is closed by a delayed
 * finishTake. Between them the finishing flag blocks the command. finishTake then offers a save,
 * and saveTake copies the finished files to the chosen place.
 */
#include "TakeRecorder.h"
#include "ShowMessage.h"

#include <localisation/localisation.h>
#include <state/state.h>

TakeRecorder::TakeRecorder (ChordPlayerProcessor& processorToUse, bool isStandaloneProgram)
    : schedule ([] (int delayMs, std::function<void()> callback) { juce::Timer::callAfterDelay (delayMs, std::move (callback)); }),
      processor (processorToUse),
      isStandalone (isStandaloneProgram)
{
}

void TakeRecorder::toggleRecording()
{
    // A take started during the tail would be closed by the finishTake still pending for the
    // previous one.
    if (! isStandalone || finishing)
        return;

    if (processor.published.recordingArmed.load())
        stopTake();
    else
        startTake();
}

void TakeRecorder::startTake()
{
    // Both preparations come before the flags that announce the take.
    processor.resetRecording();
    processor.startAudioTake();

    processor.published.recordingArmed = true;
    processor.published.playing = true;
}

void TakeRecorder::stopTake()
{
    processor.published.recordingArmed = false;
    processor.published.playing = false;

    // A block that was running when the recording stopped finishes with the recording ring first.
    juce::Thread::sleep (recordingSettleMs);
    processor.finishRecording();

    // Set before scheduling, so a scheduler that calls back at once still leaves the flag false.
    finishing = true;
    schedule (tailMs, [weak = juce::WeakReference<TakeRecorder> (this)]
    {
        // The recorder may be destroyed during the delay; the callback then does nothing.
        if (auto* recorder = weak.get())
            recorder->finishTake();
    });
}

void TakeRecorder::finishTake()
{
    // Has to precede the check below, which accepts a take only once the mix writer is gone.
    processor.stopAudioTake();
    finishing = false;

    if (hasSavableTake())
    {
        if (chooseSaveAudio)
            chooseSaveAudio();
    }
    else if (processor.hasRecordedEvents() && chooseSaveRecording)
    {
        chooseSaveRecording();
    }
}

bool TakeRecorder::hasSavableTake() const noexcept
{
    return processor.audioTake.takeLength.load() > 0 && ! processor.audioTake.hasMixWriter();
}

void TakeRecorder::saveTake (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = chosen.withFileExtension ("wav");

    if (! hasSavableTake() || ! statefiles::replaceFileWithCopy (target, ChordPlayerProcessor::mixTakeFile()))
    {
        showMessage (localise ("Не получилось сохранить аудиофайл."));
        return;
    }

    takefiles::SavedTake saved;
    saved.target = target;

    const auto midi = target.withFileExtension ("mid");
    if (processor.hasRecordedEvents() && processor.writeRecordingMidi (midi))
        saved.midiFile = midi;

    for (int part = 0; part < TakeWriters::numStems; ++part)
    {
        const auto stem = ChordPlayerProcessor::takeFile (part);
        // A stem whose peak stayed below silentPeak gets no file. A stem that fails to copy is
        // merely left out of the count; only the mix decides success.
        if (processor.audioTake.stemPeaks[(size_t) part].load() < silentPeak || ! stem.existsAsFile())
            continue;

        if (statefiles::replaceFileWithCopy (takefiles::partFileBeside (target, part), stem))
            ++saved.partFiles;
    }

    saved.seconds = takefiles::seconds (processor.audioTake.takeLength.load(), processor.getSampleRate());
    saved.refusedBlocks = processor.audioTake.refusedBlocks.load();

    showMessage (takefiles::savedMessage (saved));
}
