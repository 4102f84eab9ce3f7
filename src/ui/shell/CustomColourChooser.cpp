#include "CustomColourChooser.h"

#include "Skin.h"

#include <state/state.h>

CustomColourChooser::CustomColourChooser (int index)
    : juce::ColourSelector (juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                | juce::ColourSelector::showColourspace, 4),
      colourIndex (juce::jlimit (0, 5, index))
{
    setCurrentColour (skin::loadCustomSkin()[(size_t) colourIndex], juce::dontSendNotification);
    addChangeListener (this);
    setSize (300, 320);
}

CustomColourChooser::~CustomColourChooser()
{
    removeChangeListener (this);
    stopTimer();
    if (pending)
        applyPending();
}

void CustomColourChooser::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Writing the shared preferences file on every step of a slider drag would rewrite it dozens of times a
    // second; the colour is written once, with the skin change, when the drag settles.
    pending = true;
    startTimer (settleMs);
}

void CustomColourChooser::timerCallback()
{
    stopTimer();
    if (pending)
        applyPending();
}

void CustomColourChooser::applyPending()
{
    pending = false;
    auto colours = skin::loadCustomSkin();
    colours[(size_t) colourIndex] = getCurrentColour().withAlpha (1.0f);
    writePreference (preferenceKeys::customSkin, skin::formatCustomSkin (colours));
    if (onChange)
        onChange();
}
