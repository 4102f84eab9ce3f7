#pragma once

#include "ui/notation/engraving/engraving.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace notation
{
    /** The embedded Bravura font file ("Bravura_otf") and its size in bytes. */
    struct FontBytes
    {
        const void* data = nullptr;
        std::size_t size = 0;
    };

    FontBytes musicFontBytes() noexcept;

    /** The music font's licence (SIL Open Font License 1.1), for the about overlay. */
    juce::String musicFontLicence();

    /** True when the music font's character map has a glyph for the code point. The framework would draw a
        system font's glyph for a missing one, so the cache asks this first. */
    bool musicFontHasGlyph (std::uint32_t codePoint) noexcept;

    /** The raw outline of a code point in the font's own units (the font's height), written into out. */
    void glyphOutline (const juce::Font& font, juce::Path& out, std::uint32_t codePoint);

    /** Outlines of one music font normalised to staff spaces, made on first request and kept: references
        stay valid while the cache lives. [message thread] */
    class MusicGlyphCache
    {
    public:
        /** The font file's bytes must outlive the cache. */
        explicit MusicGlyphCache (FontBytes fontFile);

        /** The symbol's outline; empty when the font lacks it, and always empty when the font cannot be
            loaded or has no black notehead to measure the staff space by. */
        const juce::Path& path (std::uint32_t codePoint);

        /** False when the font could not be used: every outline is empty. */
        bool usable() const noexcept    { return canDraw; }

    private:
        FontBytes bytes;
        juce::Typeface::Ptr typeface;
        juce::Font font;
        float unitHeight = 1.0f;
        bool canDraw = false;
        std::map<std::uint32_t, juce::Path> cache;
    };

    /** The cached outline of a music-font symbol in staff spaces (the black notehead is exactly one tall),
        origin on the baseline. Empty for a code point the font lacks, and for every code point when the font
        cannot be loaded. The reference stays valid for the life of the process. [message thread] */
    const juce::Path& glyphPath (std::uint32_t codePoint);

    /** Glyph bounds from glyphPath, for the engraver and the line layout. [message thread] */
    class MusicFontMetrics : public GlyphMetrics
    {
    public:
        GlyphBox box (std::uint32_t codePoint) const override;
    };

    /** The process's music-font metrics. */
    const GlyphMetrics& musicFontMetrics();
}
