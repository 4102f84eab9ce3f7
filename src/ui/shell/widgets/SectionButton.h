#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The button of one song section: a text button that also answers the right mouse button and can show the
    section's key as a small second caption beside its letter. */
class SectionButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** What a right click does (neither presses nor toggles the button); empty = nothing. */
    std::function<void()> onRightClick;
    /** The section's key; empty = not shown (the button's own text is the letter then). */
    juce::String keyText;
    /** The letter drawn beside keyText. */
    juce::String letter;
};
