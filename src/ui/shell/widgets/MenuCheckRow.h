#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A pop-up menu row with a tick that toggles without closing the menu, so several options can be switched in
    one visit. */
class MenuCheckRow : public juce::PopupMenu::CustomComponent
{
public:
    MenuCheckRow (const juce::String& fixedText, std::function<bool()> isTicked, std::function<void()> onClick);
    MenuCheckRow (std::function<juce::String()> text, std::function<bool()> isTicked, std::function<void()> onClick,
                  bool showArrow);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Asked for at every paint, so it may change while the menu is open. */
    std::function<juce::String()> text;
    /** Asked for at every paint; empty = never ticked. */
    std::function<bool()> isTicked;
    /** What a click does; empty = clicks are ignored. */
    std::function<void()> onClick;
    bool showArrow = false;
};
