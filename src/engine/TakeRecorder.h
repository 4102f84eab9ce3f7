#pragma once

#include "ChordPlayerProcessor.h"

#include <functional>

/** The standalone program's record command: a take records the mix, the dry parts and the MIDI of what sounds;
    the stop lets the tail ring out for 1.5 s, closes the files and offers to save them. The main panel owns
    one, forwards its record button and menu entries to it and supplies the file choosers.
    [message thread] */
class TakeRecorder
{
public:
    static constexpr int tailMs = 1500;
    static constexpr int recordingSettleMs = 30;
    static constexpr float silentPeak = 0.0001f;

    /** Calls back after a delay in milliseconds, on the message thread. */
    using Scheduler = std::function<void (int delayMs, std::function<void()> callback)>;

    TakeRecorder (ChordPlayerProcessor& processorToUse, bool isStandaloneProgram);

    /** Starts a take when none runs, else stops it. Nothing outside the standalone program, nothing while a
        stopped take is finishing. */
    void toggleRecording();

    bool isFinishing() const noexcept               { return finishing; }

    /** True when a finished take can be saved: audio was written and its writers are closed. */
    bool hasSavableTake() const noexcept;

    /** Saves the finished take as chosen (the extension becomes "wav"), the part files that sounded beside it
        and the MIDI recording as a ".mid" of the same name, then shows what was saved. An empty path does
        nothing. */
    void saveTake (const juce::File& chosen);

    /** Offers the save of the take's audio; the panel opens its chooser and calls saveTake. */
    std::function<void()> chooseSaveAudio;
    /** Offers the save of the MIDI recording alone, after a take without audio. */
    std::function<void()> chooseSaveRecording;
    /** Runs the delayed end of a take; the framework's timer unless a test puts its own in. */
    Scheduler schedule;

private:
    void startTake();
    void stopTake();
    void finishTake();

    ChordPlayerProcessor& processor;
    const bool isStandalone;
    bool finishing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TakeRecorder)
    JUCE_DECLARE_NON_COPYABLE (TakeRecorder)
};
