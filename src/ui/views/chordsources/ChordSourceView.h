#pragma once

#include <theory/theory.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ChordPlayerProcessor;

/** The base of the views the user takes chords from: a press auditions the chord under the pointer, a drag
    of 5 px carries it out as a "chord:" description, a double click hands it to onAdd. A derived view says
    where its chords are (chordAt) and paints them. */
class ChordSourceView : public juce::Component
{
public:
    explicit ChordSourceView (ChordPlayerProcessor& processorToUse);
    ~ChordSourceView() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** The chord under a position: writes it as a complete slot and its rectangle and returns true; on false
        the outputs stay as they were. Computed from the current size and state on every call. */
    virtual bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) = 0;

    /** [message thread] Called with the chosen slot by a double click and a view's own add action; the main
        panel points it at its add-to-chain step. */
    std::function<void (const theory::Slot&)> onAdd;

protected:
    /** Auditions a chord through the processor's preview ring, in the key the view shows (the key at the
        selection) whatever key the playing slot is in; a slot with its own key change sounds in that key. */
    void audition (const theory::Slot& slot);

    ChordPlayerProcessor& processor;
    juce::Point<int> hoverPoint { -1, -1 };
    bool pressed = false;
    bool dragStarted = false;
    theory::Slot pressedSlot;
    juce::Rectangle<int> pressedArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordSourceView)
};
