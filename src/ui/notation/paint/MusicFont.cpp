#include "MusicFont.h"

#include "OpenTypeCmap.h"

#include "MusicFontData.h"

namespace notation
{
    FontBytes musicFontBytes() noexcept
    {
        return { MusicFontData::Bravura_otf, (std::size_t) MusicFontData::Bravura_otfSize };
    }

    juce::String musicFontLicence()
    {
        return juce::String::fromUTF8 (MusicFontData::OFL_txt, MusicFontData::OFL_txtSize);
    }

    bool musicFontHasGlyph (std::uint32_t codePoint) noexcept
    {
        const auto bytes = musicFontBytes();
        return fontMapsCodePoint (bytes.data, bytes.size, codePoint);
    }

    void glyphOutline (const juce::Font& font, juce::Path& out, std::uint32_t codePoint)
    {
        out.clear();
        out.setUsingNonZeroWinding (true);

        const juce::juce_wchar text[] = { (juce::juce_wchar) codePoint, 0 };
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, juce::String (juce::CharPointer_UTF32 (text)), 0.0f, 0.0f);

        for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
        {
            juce::Path glyph;
            arrangement.getGlyph (i).createPath (glyph);
            out.addPath (glyph);
        }
    }

    //==============================================================================
    MusicGlyphCache::MusicGlyphCache (FontBytes fontFile) : bytes (fontFile)
    {
        // The framework's typeface from memory does not survive bytes that are not a font, so only a file
        // whose character map has the black notehead is handed over.
        if (! fontMapsCodePoint (bytes.data, bytes.size, glyphs::noteheadBlack))
            return;

        typeface = juce::Typeface::createSystemTypefaceFor (bytes.data, bytes.size);

        if (typeface == nullptr)
            return;

        font = juce::Font (typeface).withHeight (100.0f);

        juce::Path notehead;
        glyphOutline (font, notehead, glyphs::noteheadBlack);

        // Without a notehead there is no staff space to measure by: every symbol would come out at the font's
        // own size, about a hundred times too large, so the cache holds empty outlines instead.
        unitHeight = juce::jmax (1.0f, notehead.getBounds().getHeight());
        canDraw = ! notehead.isEmpty() && notehead.getBounds().getHeight() > 0.0f;
    }

    const juce::Path& MusicGlyphCache::path (std::uint32_t codePoint)
    {
        if (const auto found = cache.find (codePoint); found != cache.end())
            return found->second;

        juce::Path outline;

        // The framework would substitute a system font's glyph for a code point the font lacks.
        if (canDraw && fontMapsCodePoint (bytes.data, bytes.size, codePoint))
        {
            glyphOutline (font, outline, codePoint);
            outline.applyTransform (juce::AffineTransform::scale (1.0f / unitHeight));
        }

        return cache.emplace (codePoint, std::move (outline)).first->second;
    }

    const juce::Path& glyphPath (std::uint32_t codePoint)
    {
        static MusicGlyphCache cache (musicFontBytes());
        return cache.path (codePoint);
    }

    //==============================================================================
    GlyphBox MusicFontMetrics::box (std::uint32_t codePoint) const
    {
        const auto& path = glyphPath (codePoint);

        if (path.isEmpty())
            return {};

        const auto b = path.getBounds();
        return { b.getX(), b.getY(), b.getRight(), b.getBottom() };
    }

    const GlyphMetrics& musicFontMetrics()
    {
        static const MusicFontMetrics metrics;
        return metrics;
    }
}
