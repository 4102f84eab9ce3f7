#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The guided tour: a dimmed layer over the whole main panel with a hole over one region and a card beside it,
    step by step. It takes every click that misses its three buttons, so the panel cannot be used meanwhile. */
class QuickGuide : public juce::Component
{
public:
    struct Step
    {
        const char* title = nullptr; // Russian source texts, localised when shown
        const char* text = nullptr;
        std::function<juce::Rectangle<int>()> target; // empty: no hole, the card is centred
    };

    /** The hole and the card for a target region (empty: none) in a guide of the given size. */
    struct Placement
    {
        juce::Rectangle<int> hole, card;
    };
    static Placement place (juce::Rectangle<int> target, bool hasTarget, int width, int height);

    QuickGuide();

    /** Lays out the step in force (clamped); nothing without steps or width. */
    void showStep();

    /** Ends the tour: "guideSeen" is stored and the guide hides. */
    void finish();

    /** Starts the tour from its first step (the owner switches its view first). */
    void begin();

    void paint (juce::Graphics&) override;
    void resized() override;

    std::vector<Step> steps;
    int stepIndex = 0;
    juce::Rectangle<int> hole, card { 0, 0, 470, 184 };
    juce::TextButton backButton, nextButton, skipButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickGuide)
};
