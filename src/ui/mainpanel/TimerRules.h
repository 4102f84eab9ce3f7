#pragma once

#include "PanelSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel timer's decisions as pure functions of the snapshot, so that each is tested without a running
    timer. [message thread] */
namespace timerrules
{
    /** Natural order of two files' names: runs of digits by value, other characters without regard to case. */
    int compareFileNames (const juce::File& a, const juce::File& b);

    /** The most user files of a kind the lists offer (ids 5001 to 8999, below the create and edit commands). */
    inline constexpr int maximumListedFiles = 3999;

    /** The files matching the pattern directly in the folder, in natural order, the first maximumListedFiles of
        them; empty for a missing folder. */
    juce::Array<juce::File> listUserFiles (const juce::File& folder, const juce::String& pattern);

    /** The index of the last file whose name without extension is the name, -1 when none. */
    int fileIndexForName (const juce::Array<juce::File>& files, const juce::String& name);

    /** The combo text for a user item that matches no file: its name, else the fallback. */
    juce::String unlistedUserText (const juce::String& name, const juce::String& fallback);

    /** The key hint's inputs and what the palette and circle highlight. */
    struct KeyHint
    {
        int degree = 0;           // current degree
        int key = 0, mode = 0;    // the key in force at the selected (or last) slot
        int soundingDegree = -1;
        int soundingType = -1;
        int signature = 0;
    };

    /** The key hint for a snapshot; lastWhiteDegree >= 0 wins over the slot in play. The signature covers the
        song's key and mode too, so a mode change under a key change at the selection rebuilds the hint. */
    KeyHint keyHint (const PanelSnapshot& snapshot, int lastWhiteDegree);

    /** "Здесь тональность: Am", empty when the key in force is the song's own. */
    juce::String keyHintText (const KeyHint& hint, const PanelSnapshot& snapshot);

    /** The record button's caption: "■  Стоп  1:05" while recording, else "●  Запись". */
    juce::String recordCaption (bool recording, juce::int64 takeLength, double sampleRate);

    /** Whether section button i shows "waiting" at this time (250 ms on, 250 ms off). */
    bool sectionWaiting (int button, int pendingVariant, juce::uint32 nowMs) noexcept;

    /** The strip's columns to repaint around a playhead position (bars); empty for a negative position. */
    juce::Rectangle<int> playheadColumns (double positionBars, double pixelsPerBar, int width, int height);

    /** Pixels per bar of the strip, as the strip's geometry computes it. */
    double stripPixelsPerBar (int width, double totalBars);
}
