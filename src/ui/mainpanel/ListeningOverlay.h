#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The veil over the chain card while a file is analysed or dragged over the panel, and the side-chain panel's
    face, which has the same frame. */
namespace listeningoverlay
{
    /** The overlay's text: "Слушаю «name»…" while a job runs (it wins over the drop hint), else the drop hint;
        empty when neither applies. */
    juce::String text (const juce::String& analysisName, bool fileDragOver);

    /** The rounded veil and its outline inside box, in skin colours 1 (with the given alpha) and 7. */
    void paintFrame (juce::Graphics& g, juce::Rectangle<int> box, juce::uint8 alpha);

    /** Paints the overlay over the chain card; nothing when there is no text. */
    void paint (juce::Graphics& g, juce::Rectangle<int> chainCard, const juce::String& analysisName, bool fileDragOver);
}
