#pragma once

#include "WebPages.h"

/** The "about" card over the whole main panel: the emblem, the version, two links and the sound credits. */
class AboutOverlay : public juce::Component
{
public:
    AboutOverlay();

    /** The card for an overlay of the given size (600 × 440, centred). */
    static juce::Rectangle<int> cardFor (int width, int height);

    /** The five credit lines in the interface language, joined by line breaks. */
    static juce::String credits();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton closeButton;
    WebLink socialLink, siteLink;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
