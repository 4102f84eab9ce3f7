/*
 * Draws a dimmed layer with a centred card and hides itself on the close button or a click beside
 * the card. The constructor sets up the child controls, resized places them and paint draws the
 * rest; all of them take the card from cardFor, so controls and painted text stay aligned at any
 * size. Hiding does not destroy the component, so its owner can show it again.
 */
#include "AboutOverlay.h"

#include "Logo.h"
#include "Painting.h"
#include "Skin.h"

#include <localisation/localisation.h>

namespace
{
    // The credits of the two sample sets name their authors as their licences ask; set names and authors read the
    // same in every language, so these two lines have no translation rows.
    const char* const creditLines[] = {
        "Salamander Grand Piano V3 — Alexander Holm, CC BY 3.0.",
        "FluidR3_GM — Frank Wen, CC BY 3.0.",
        "Альт-саксофон — University of Iowa Musical Instrument Samples.",
        "Остальные звуки — свободные библиотеки (CC0) и собственные модели плагина.",
        "Нотные знаки — шрифт Bravura (SIL Open Font License 1.1).",
    };

    void styleLink (juce::HyperlinkButton& link)
    {
        link.setFont (makeUiFont (13.5f, false), false, juce::Justification::centredLeft);
        // The accent colour is copied here once, while paint reads the palette each time it runs.
        link.setColour (juce::HyperlinkButton::textColourId, skin::palette.accent);
    }
}

AboutOverlay::AboutOverlay()
    : socialLink ("social.example.org/@quorvelle", "https://social.example.org/@quorvelle"),
      siteLink ("quorvelle.example.org", "https://quorvelle.example.org")
{
    closeButton.setButtonText (localise ("Закрыть"));
    closeButton.onClick = [this] { setVisible (false); };
    addAndMakeVisible (closeButton);

    styleLink (socialLink);
    styleLink (siteLink);
    addAndMakeVisible (socialLink);
    addAndMakeVisible (siteLink);
}

juce::Rectangle<int> AboutOverlay::cardFor (int width, int height)
{
    // An overlay of 1000 by 700 puts the card at 200, 130. In an overlay smaller than the card the
    // offsets turn negative and the edges are cut off.
    return { (width - 600) / 2, (height - 440) / 2, 600, 440 };
}

juce::String AboutOverlay::credits()
{
    juce::StringArray lines;
    for (const auto* line : creditLines)
        lines.add (localise (line));
    return lines.joinIntoString ("\n");
}

void AboutOverlay::resized()
{
    const auto card = cardFor (getWidth(), getHeight());
    const int cx = card.getX(), cy = card.getY();
    // The right edge is 462 + 110 = 572, leaving the same 28-pixel margin as the text on the left.
    closeButton.setBounds (cx + 462, cy + 384, 110, 32);
    socialLink.setBounds (cx + 124, cy + 118, 300, 22);
    siteLink.setBounds (cx + 124, cy + 142, 300, 22);
}

void AboutOverlay::mouseDown (const juce::MouseEvent& e)
{
    // Clicks on the button and the links go to those children; this sees the rest, and a click on
    // the card itself is ignored.
    if (! cardFor (getWidth(), getHeight()).contains (e.getPosition()))
        setVisible (false);
}

void AboutOverlay::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto card = cardFor (getWidth(), getHeight());
    const int cx = card.getX(), cy = card.getY();

    // The black layer has 60% opacity (0x99 of 0xff) and must come first, since it covers the
    // whole component.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.setColour (p.surface);
    g.fillRoundedRectangle (card.toFloat(), 14.0f);
    g.setColour (p.border);
    // The half-pixel shift and the size one pixel smaller keep the 1-pixel outline on whole pixels
    // inside the card.
    g.drawRoundedRectangle ((float) cx + 0.5f, (float) cy + 0.5f, 599.0f, 439.0f, 14.0f, 1.0f);

    drawLogo (g, { (float) cx + 28.0f, (float) cy + 24.0f, 72.0f, 72.0f });

    g.setColour (p.text);
    g.setFont (makeUiFont (26.0f, true));
    g.drawText ("Quorvelle", cx + 124, cy + 26, 400, 32, juce::Justification::centredLeft);

    g.setColour (p.textDim);
    g.setFont (makeUiFont (14.0f, false));
    g.drawText (localise ("Версия") + " 1.3.2", cx + 124, cy + 60, 400, 20, juce::Justification::centredLeft);

    g.setColour (p.accent);
    g.setFont (makeUiFont (15.0f, true));
    g.drawText (localise ("Звуки"), cx + 28, cy + 170, 544, 24, juce::Justification::centredLeft);

    g.setColour (p.text);
    g.setFont (makeUiFont (13.5f, false));
    // The width is 600 less two margins of 28. A line too long for it may wrap, up to seven lines
    // in all, and the scale of 1.0 forbids squeezing the letters.
    g.drawFittedText (credits(), cx + 28, cy + 194, 544, 130, juce::Justification::topLeft, 7, 1.0f);
}
