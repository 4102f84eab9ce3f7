/*
 * Keeps popup-menu clicks away from the text button's own press handling and paints two captions
 * over it when a key is set.
 */
#include "SectionButton.h"

#include "../CPLookAndFeel.h"
#include "../Painting.h"
#include "../Skin.h"

void SectionButton::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        if (onRightClick)
            onRightClick();
        // The base class never sees this press, so the button neither goes down nor toggles.
        return;
    }
    juce::TextButton::mouseDown (event);
}

void SectionButton::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
        return;
    juce::TextButton::mouseUp (event);
}

void SectionButton::paintOverChildren (juce::Graphics& g)
{
    if (keyText.isEmpty())
        return;

    const auto w = getWidth(), h = getHeight();
    const auto on = getToggleState();
    const auto language = uiLanguageOf (*this);

    g.setFont (makeUiFont (14.0f, false, language));
    g.setColour (findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    // The letter gets roughly the left half: a width of 40 gives 40 * 11 / 20 - 2 = 20 px,
    // starting at x 2.
    g.drawText (letter, 2, 0, juce::jmax (0, w * 11 / 20 - 2), h, juce::Justification::centred, false);

    g.setFont (makeUiFont (10.0f, true, language));
    g.setColour (on ? skin::palette.onAccent : skin::palette.accent2);
    g.drawText (keyText, 0, h - 11, juce::jmax (0, w - 2), 11, juce::Justification::centredRight, false);
}
