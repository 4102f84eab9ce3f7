#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The notice of a newer version over the whole main panel, with buttons to the site's download page and its
    news, and a box that keeps the notice away for this version. */
class UpdateOverlay : public juce::Component
{
public:
    UpdateOverlay();

    /** The card for an overlay of the given size (500 × 262, centred). */
    static juce::Rectangle<int> cardFor (int width, int height);

    /** Shows the notice for a version (marks the notice shown for the process). */
    void show (const juce::String& offeredVersion);

    /** Stores the version as skipped when the box is ticked, then hides the notice. */
    void skipVersion();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String version;
    juce::TextButton closeButton, siteButton, newsButton;
    juce::ToggleButton dontShowToggle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateOverlay)
};
