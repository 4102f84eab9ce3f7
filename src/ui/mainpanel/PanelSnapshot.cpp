/*
 * Copies what the panel needs from the processor into one plain value, so that the rest of a timer
 * tick can work without going back to the atomics. Parameters come as floats and are rounded to
 * choices or compared with 0.5 for switches, published values are loaded one by one, and the chain
 * is copied whole.
 */
#include "PanelSnapshot.h"

namespace
{
    // A parameter pointer may be null; the field then gets the fallback instead of a crash.
    float load (const std::atomic<float>* value, float fallback = 0.0f)
    {
        return value != nullptr ? value->load() : fallback;
    }
}

PanelSnapshot PanelSnapshot::take (ChordPlayerProcessor& processor)
{
    PanelSnapshot s;
    const auto& values = processor.parameterValues();
    const auto& published = processor.published;

    s.chain = processor.copyProgression();
    s.selectedSlot = processor.getSelectedSlot();
    s.selectionMask = processor.getSelectionMask();

    s.key = juce::roundToInt (load (values.key));
    s.mode = juce::roundToInt (load (values.mode));
    s.keyHere = processor.currentKeyRoot();
    s.modeHere = processor.currentKeyMode();
    // Without the parameter the fallback is 1, because 0 stands for following the host's
    // signature.
    s.timeSig = juce::roundToInt (load (values.timeSig, 1.0f));
    s.whiteChords = load (values.whiteChords) > 0.5f;
    s.whiteChordsAdd = load (values.whiteChordsAdd) > 0.5f;
    s.drumsOn = load (values.drumsOn) > 0.5f;
    s.autoMelody = load (values.autoMelody) > 0.5f;

    s.playing = published.playing.load();
    s.playingSlot = published.playingSlot.load();
    s.chainPosition = published.chainPosition.load();
    // Flattens three parts of two 64-bit words into six entries: part 1, word 1 lands at index 3.
    for (size_t part = 0; part < 3; ++part)
        for (size_t word = 0; word < 2; ++word)
            s.soundingNotes[part * 2 + word] = published.soundingNotes[part][word].load();
    s.chordRoot = published.chordRoot.load();
    s.hostNumerator = published.hostTimeSigNumerator.load();
    s.hostDenominator = published.hostTimeSigDenominator.load();
    s.dawLinkLive = published.dawLinkLive.load();

    s.activeVariant = processor.activeVariant();
    s.pendingVariant = published.pendingVariant.load();
    s.variantSwitchCount = published.variantSwitchCount.load();
    for (unsigned int i = 0; i < 3; ++i)
        s.sectionHasState[i] = processor.variantHasState (i);

    userstyle::Grid grid;
    s.userStyle = processor.styleSource.installedGrid (grid);
    s.userStyleName = s.userStyle ? grid.name : juce::String();
    s.userRhythm = processor.userRhythmInForce (s.userRhythmName);
    s.styleIndex = values.style != nullptr ? styles::styleIndex (*values.style) : 0;
    // Clamped after rounding, so a value of 7.0 gives 5.
    s.melRhythm = juce::jlimit (0, 5, juce::roundToInt (load (values.melRhythm)));

    s.canUndo = processor.canUndo();
    s.canRedo = processor.canRedo();
    s.viewIndex = processor.viewIndex;
    s.uiScale = processor.uiScale;
    s.takeRecording = published.recordingArmed.load();
    s.takeLength = processor.takeLengthSamples();
    s.sampleRate = processor.getSampleRate();
    return s;
}
