#pragma once

#include <juce_graphics/juce_graphics.h>

/** The size an interface font of the given size gets: sizes below 17 grow towards it. */
float uiTextSize (float size) noexcept;

/** [message thread] The interface font of the language in force on the calling thread and of the applied skin:
    the language's own face (Japanese, Chinese), the hand-drawn face in the sketch skin (always bold), else the
    plain face. The font carries its typeface, so nothing process-wide changes. */
juce::Font makeUiFont (float size, bool bold);

/** The same for a given language (0 to 7). */
juce::Font makeUiFont (float size, bool bold, int language);

/** Capitals for the skins that write in capitals: Latin, Latin-1, Latin Extended-A and Cyrillic letters;
    everything else (ß, ÿ, CJK) stays. */
juce::String toUpperUi (const juce::String& text);

/** The hand-drawn outline of a rounded box: the same rectangle always wobbles the same way. */
juce::Path sketchOutline (juce::Rectangle<float> area, float radius, float outlineWidth);

/** [message thread] The rounded box of every card, button and tile in the applied skin: hand-drawn in the sketch
    skin, glazed in the glass skin; a transparent fill or outline (or a width of 0) is left out. */
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour fill,
                juce::Colour outline, float outlineWidth);

/** [message thread] One line of text, left-aligned and vertically centred, shrinking (not below the minimum) when
    it would not fit. */
void drawShrinkingText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float size,
                        bool bold, float minimumSize);

/** The chord accent a tile shows for its chord kind and variant (the two numbers the calling view passes). */
juce::Colour chordTileAccent (int kind, int variant) noexcept;

/** [message thread] A chord tile of the chord palettes: accent band, chord text, a small second line. */
void drawChordTile (juce::Graphics& g, juce::Rectangle<float> area, int kind, int variant,
                    const juce::String& mainText, const juce::String& secondText, bool highlighted, float size);
