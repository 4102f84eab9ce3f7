/*
 * Draws a veil with a centred message over a box, where text() alone decides whether there is
 * anything to show and paint() stops before drawing when it returns nothing.
 */
#include "ListeningOverlay.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

namespace listeningoverlay
{
    juce::String text (const juce::String& analysisName, bool fileDragOver)
    {
        if (analysisName.isNotEmpty())
            return localise ("Слушаю") + juce::String::fromUTF8 (" «") + analysisName + juce::String::fromUTF8 ("»…");

        if (fileDragOver)
            return localise ("Отпусти файл — найду в нём тональность, темп и аккорды");

        return {};
    }

    void paintFrame (juce::Graphics& g, juce::Rectangle<int> box, juce::uint8 alpha)
    {
        const auto x = (float) box.getX(), y = (float) box.getY();
        const auto w = (float) box.getWidth(), h = (float) box.getHeight();

        g.setColour (skin::palette.colourAt (1).withAlpha (alpha));
        // The fill is inset by 2 and the outline by 3 on every side. Being 2 wide, the line covers
        // 2 to 4 from the edge and so starts flush with the fill. jmax keeps a box smaller than
        // the insets from giving negative sizes.
        g.fillRoundedRectangle (x + 2.0f, y + 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f), 12.0f);
        g.setColour (skin::palette.colourAt (7));
        g.drawRoundedRectangle (x + 3.0f, y + 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, h - 6.0f), 12.0f, 2.0f);
    }

    void paint (juce::Graphics& g, juce::Rectangle<int> box, const juce::String& analysisName, bool fileDragOver)
    {
        const auto shown = text (analysisName, fileDragOver);
        if (shown.isEmpty())
            return;

        paintFrame (g, box, 0xD1);
        g.setColour (skin::palette.colourAt (7));
        g.setFont (makeUiFont (18.0f, true));
        g.drawFittedText (shown, box.getX() + 22, box.getY() + 2, juce::jmax (0, box.getWidth() - 44),
                          juce::jmax (0, box.getHeight() - 4), juce::Justification::centred, 2);
    }
}
