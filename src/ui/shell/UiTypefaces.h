#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The interface's typeface families. Each is read from fixed font files (never the process default, so that
    two editors in one host cannot change each other's text); a character its own file lacks is taken from the
    others, and a few symbols no file has are drawn as shapes. */
enum class UiFace
{
    latin,    // DejaVu Sans
    japanese, // IPA P Gothic
    chinese,  // Droid Sans Fallback
    sketch    // Comic Neue, for the hand-drawn skin
};

/** The family for a language (0 to 7) and the sketch flag: Japanese and Chinese keep their own faces. */
UiFace uiFaceFor (int language, bool sketch) noexcept;

/** [message thread] The shared typeface of a family; loaded on first use. */
juce::Typeface::Ptr uiTypeface (UiFace face, bool bold);

/** Whether text in the family shows the character as a real glyph (its own file, another file or a drawn
    symbol); white space and control characters count as shown. */
bool uiFaceShows (UiFace face, juce::juce_wchar character);

/** The name of the file a family takes a character from, or empty when none has it (for test messages). */
juce::String uiFaceSourceOf (UiFace face, juce::juce_wchar character);

/** Whether a typeface name is one of the families' (as fonts made from them report it). */
bool isUiTypefaceName (const juce::String& typefaceName) noexcept;

/** The family of that name, if it is one. */
std::optional<UiFace> uiFaceNamed (const juce::String& typefaceName) noexcept;
