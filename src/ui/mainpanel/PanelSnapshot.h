#pragma once

#include <engine/engine.h>

#include <array>

/** Everything one timer tick reads of the processor, taken once at the start of the tick: the published
    values, a copy of the chain and the message-thread fields. The views and controls are brought up to date
    from this value only, so that one tick never sees two different states. [message thread] */
struct PanelSnapshot
{
    theory::Progression chain;
    int selectedSlot = -1;
    juce::uint32 selectionMask = 0;

    int key = 0, mode = 0;             // the "key" and "mode" parameters
    int keyHere = 0, modeHere = 0;     // the key in force at the selected (or last) slot
    int timeSig = 1;
    bool whiteChords = false, whiteChordsAdd = false, drumsOn = false, autoMelody = false;

    bool playing = false;
    int playingSlot = -1;
    double chainPosition = -1.0;
    std::array<juce::uint64, 6> soundingNotes {};
    int chordRoot = -1;
    int hostNumerator = 4, hostDenominator = 4;
    bool dawLinkLive = false;

    int activeVariant = 0;
    int pendingVariant = -1;
    int variantSwitchCount = 0;
    std::array<bool, 3> sectionHasState {};

    bool userStyle = false, userRhythm = false;
    juce::String userStyleName, userRhythmName;
    int styleIndex = 0, melRhythm = 0;

    bool canUndo = false, canRedo = false;
    int viewIndex = 0;
    float uiScale = 1.0f;
    bool takeRecording = false;
    juce::int64 takeLength = 0;
    double sampleRate = 0.0;

    static PanelSnapshot take (ChordPlayerProcessor& processor);
};

