#pragma once

#include "ChainCommands.h"
#include "PanelSnapshot.h"
#include "TimerRules.h"
#include "UserFileCombos.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class MainPanel;

/** The main panel's 33 ms poll: one snapshot of the processor per tick, handed to the panel's controls and
    views, with the duties every 8 ticks (undo snapshot, undo buttons, section buttons) and every 32 (the user
    files' listings, the section captions). The clock and the foreground test are injectable and tick() is the
    whole body, so tests run ticks directly. [message thread] */
class PanelTimer
{
public:
    using Clock = std::function<juce::uint32()>;

    /** Points the panel's computer keyboard at the processor's keyboard ring. */
    explicit PanelTimer (MainPanel& panel);

    /** One tick: every duty in order; the panel's 33 ms timer calls it, and once before the panel is shown. */
    void tick();

    //==============================================================================
    Clock clock { [] { return juce::Time::getMillisecondCounter(); } };
    /** Whether this process's window (or none) is in front; by default the framework's test. */
    std::function<bool()> isForeground { [] { return juce::Process::isForegroundProcess(); } };
    /** Where white-key chords go when "whiteChordsAdd" is on; by default appended to the chain. */
    std::function<void (const theory::Slot&)> addSlot;
    /** The folders of the user's style and melody-rhythm files (replaceable for tests). */
    std::function<juce::File()> stylesFolder, rhythmsFolder;
    /** Sets the window-size button's text ("80%") when the interface scale changes. */
    std::function<void (const juce::String&)> onScalePercent;
    /** Called with each tick's snapshot and key hint, for the views the panel wires in. */
    std::vector<std::function<void (const PanelSnapshot&, const timerrules::KeyHint&)>> viewUpdaters;

    // The caches of what was last shown.
    int tickCount = 0;
    int lastWhiteDegree = -1;
    int keyHintState = -1;
    int seenVariantSwitches = 0;
    int shownScalePercent = -1;
    juce::String hostTimeSigText;
    bool seenDawLinkLive = false;
    double seenChainPosition = -9.0;
    int seenPlayingSlot = -9;
    int seenSelectedSlot = -9;
    juce::uint32 lastFullStripRepaint = 0;
    std::array<juce::uint64, 6> seenSoundingNotes {};
    int seenChordRoot = 0;
    juce::uint32 lastKeyboardRepaint = 0;
    bool focusGrabbed = false;
    bool takeFinishing = false;

    /** The user files, listed on the first tick and then on every 32-tick duty (never every tick). */
    juce::Array<juce::File> styleFiles, rhythmFiles;
    int listingsTaken = 0;
    /** What the style and rhythm combos were last built for; empty forces a rebuild. */
    juce::String styleListKey, rhythmListKey;

    PanelSnapshot snapshot;
    timerrules::KeyHint keyHint;

private:
    void guardKeyboard();
    void drainWhiteChords();
    void updateKeyHint();
    void everyEighthTick();
    void refreshListings();
    void updateUserCombos();
    void followSectionSwitch();
    void blinkWaitingSection (juce::uint32 now);
    void dimCards();
    void updateCaptions();
    void repaintStripAndKeyboard (juce::uint32 now);

    MainPanel& panel;
    ChordPlayerProcessor& processor;
    ProcessorChainHost chainHost;

public:
    /** The chain edits the tick and the shortcuts make (white-key chords, undo and redo). */
    ChainCommands commands;
};
