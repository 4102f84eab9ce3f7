#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The button the chain is dragged from as a Standard MIDI File, onto a track of the host or into a folder. It
    knows nothing of MIDI: its owner writes the file (makeFile), names it (label), says whether there is anything
    to drag (available) and may offer a menu in a "▾" zone on the right (onMenu) and a click action (onClick). */
class MidiDragButton : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    MidiDragButton();
    ~MidiDragButton() override;

    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Width of the "▾" zone. */
    static constexpr int menuZoneWidth = 28;
    /** Distance in pixels a press must travel before it becomes a drag. */
    static constexpr int dragThreshold = 4;

    std::function<juce::File()> makeFile;
    std::function<juce::String()> label;
    std::function<bool()> available = [] { return true; };
    std::function<void()> onMenu;
    std::function<void()> onClick;
    bool dragStarted = false;

    /** Starts the drag of the files out of the window and calls the callback with whether it was performed.
        The framework's external drag by default; tests replace it. */
    std::function<void (const juce::StringArray&, std::function<void (bool)>)> performDrag;

    /** The framework's external file drag from a component under the pressed mouse, allowing the receiver to
        move the file; done hears whether the drag began. */
    static void performExternalDrag (const juce::StringArray& files, juce::Component* source,
                                     std::function<void (bool)> done);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiDragButton)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragButton)
};
