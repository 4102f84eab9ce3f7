#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The built-in manual over the whole main panel: the page titles on the left, the page shown on the right. Its
    pages come from the table of the language in force when it is built. */
class HelpOverlay : public juce::Component
{
public:
    /** Where the card, the title rows and the children sit for an overlay of the given size. */
    struct Geometry
    {
        Geometry (int width, int height, int pageCount);

        juce::Rectangle<int> card, closeButton, textView, heading, rule;
        int rowHeight = 0, pageCount = 0;

        juce::Rectangle<int> row (int index) const { return { 118, 114 + index * rowHeight, 270, rowHeight }; }
        /** The title row under a point, −1 when none. */
        int rowAt (juce::Point<int>) const;
    };

    HelpOverlay();

    /** Shows a page (clamped to the pages there are), from its top. */
    void showPage (int index);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextEditor textView;
    juce::TextButton closeButton;
    juce::StringArray titles, bodies;
    int page = 0;
    int hoveredPage = -1;

private:
    Geometry geometry() const { return Geometry (getWidth(), getHeight(), titles.size()); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
