#pragma once

#include "KeyboardAudition.h"
#include "KeyboardGeometry.h"
#include "NotationSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The on-screen keyboard, notes 24 to 96: it lights the notes the engine plays by part, plays the key under
    the mouse, and shows the bass, chord and melody ranges as three bars under the keys whose edges or whole
    bar can be dragged. It reads the engine's state only from the snapshot of the tick. [message thread] */
class KeyboardView : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    KeyboardView();
    ~KeyboardView() override;

    /** A three-byte MIDI message for the engine's keyboard queue (channel 1). */
    std::function<void (int status, int note, int velocity)> onKeyboardEvent;

    /** A range drag began or ended on part 0 bass, 1 chords, 2 melody: both of its parameters are in a change
        gesture between the two. */
    std::function<void (int part)> onRangeGestureBegin;
    std::function<void (int part)> onRangeGestureEnd;

    /** A dragged range: set the part's low and then its high parameter to these notes. */
    std::function<void (int part, int lo, int hi)> onRangeChange;

    /** Takes the tick's state; true when what the keys or bars show changed. */
    bool update (const notation::NotationSnapshot& snapshot);

    /** The bar of a part as the current parameter values show it. */
    juce::Rectangle<float> rangeBar (int part) const;

    keyboard::RangeHit hitRangeHandle (juce::Point<float> point) const;

    int auditionNote() const noexcept { return audition.note(); }

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    keyboard::NoteRange shownRange (int part) const;

    notation::NotationSnapshot state;
    keyboard::KeyboardAudition audition;
    int dragPart = -1;
    int dragHandle = 0;
    keyboard::NoteRange dragStart;
    int grabKey = 0;
    int hoverPart = -1;
    int hoverHandle = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardView)
};
