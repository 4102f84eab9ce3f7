/*
 * Dims the whole component and draws a card offering a newer version, with the buttons and the
 * tick box laid over it. show() stores the offered version, which paint() prints and skipVersion()
 * may write to the preferences. The close button, the site button and a press outside the controls
 * end in skipVersion(), so a ticked box counts whichever way the notice goes; the news button
 * leaves it open. Painting and layout both take their origin from cardFor().
 */
#include "UpdateOverlay.h"

#include "Logo.h"
#include "Painting.h"
#include "Skin.h"
#include "UpdateCheck.h"
#include "WebPages.h"

#include <localisation/localisation.h>
#include <state/state.h>

UpdateOverlay::UpdateOverlay()
{
    closeButton.setButtonText (juce::String::fromUTF8 ("✕"));
    closeButton.setTooltip (localise ("Закрыть"));
    closeButton.onClick = [this] { skipVersion(); };

    siteButton.setButtonText (localise ("Перейти на сайт"));
    siteButton.getProperties().set ("primary", true);
    siteButton.onClick = [this]
    {
        // siteBase() comes without a trailing "/", so the path brings its own.
        webpages::open (updatecheck::siteBase() + "/#download");
        skipVersion();
    };

    newsButton.setButtonText (localise ("Что нового"));
    newsButton.onClick = [] { webpages::open (updatecheck::siteBase() + "/whatsnew"); };

    dontShowToggle.setButtonText (localise ("Больше не показывать"));

    for (auto* child : std::initializer_list<juce::Component*> { &closeButton, &siteButton, &newsButton, &dontShowToggle })
        addAndMakeVisible (child);
}

juce::Rectangle<int> UpdateOverlay::cardFor (int width, int height)
{
    // An overlay of 1000 × 700 puts the card at (250, 219); one smaller than the card gives a
    // negative origin.
    return { (width - 500) / 2, (height - 262) / 2, 500, 262 };
}

void UpdateOverlay::show (const juce::String& offeredVersion)
{
    version = offeredVersion;
    updatecheck::noticeShown = true;
    // A tick left from an earlier showing would otherwise apply to this version too.
    dontShowToggle.setToggleState (false, juce::dontSendNotification);
    setVisible (true);
    toFront (false);
    repaint();
}

void UpdateOverlay::skipVersion()
{
    // Unticked, the stored preference stays as it was.
    if (dontShowToggle.getToggleState())
        writePreference (preferenceKeys::updateSkipped, version);
    setVisible (false);
}

void UpdateOverlay::resized()
{
    const auto card = cardFor (getWidth(), getHeight());
    const int cx = card.getX(), cy = card.getY();
    closeButton.setBounds (cx + 456, cy + 12, 32, 30);
    siteButton.setBounds (cx + 26, cy + 204, 190, 36);
    newsButton.setBounds (cx + 228, cy + 204, 130, 36);
    dontShowToggle.setBounds (cx + 24, cy + 160, 448, 30);
}

void UpdateOverlay::mouseDown (const juce::MouseEvent&)
{
    // Presses on the child controls go to them, so this gets those on the card's bare parts and on
    // the dimmed surround.
    skipVersion();
}

void UpdateOverlay::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto card = cardFor (getWidth(), getHeight());
    const int cx = card.getX(), cy = card.getY();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.setColour (p.surface);
    g.fillRoundedRectangle (card.toFloat(), 14.0f);
    g.setColour (p.accent.withAlpha ((juce::uint8) 0xcc));
    g.drawRoundedRectangle ((float) cx + 0.5f, (float) cy + 0.5f, 499.0f, 261.0f, 14.0f, 1.5f);

    drawLogo (g, { (float) cx + 26.0f, (float) cy + 22.0f, 56.0f, 56.0f });

    g.setColour (p.text);
    drawShrinkingText (g, localise ("Вышла новая версия") + " " + version, { cx + 100, cy + 24, 344, 30 }, 22.0f, true, 14.0f);
    g.setColour (p.textDim);
    drawShrinkingText (g, localise ("У вас") + " " + updatecheck::runningVersion, { cx + 100, cy + 54, 344, 20 }, 14.0f,
                       false, 11.0f);

    g.setColour (p.text);
    g.setFont (makeUiFont (14.5f, false));
    g.drawFittedText (localise ("Скачайте установщик на сайте и запустите его: новая версия встанет поверх старой."),
                      cx + 26, cy + 94, 448, 44, juce::Justification::topLeft, 2, 1.0f);
}
