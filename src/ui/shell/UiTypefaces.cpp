/*
 * Builds typefaces that collect their glyphs from several fixed font files, so one font can show
 * Latin, Japanese and Chinese text. uiTypeface keeps one FallbackTypeface per face and weight;
 * when the framework meets a character that typeface does not hold yet, loadGlyphIfPossible
 * searches its chain of files, rescales the outline and stores it. The files are loaded once and
 * shared by all faces. uiFaceSourceOf walks the same chains without building a typeface, to tell
 * which file a character comes from.
 */
#include "UiTypefaces.h"

#include "FontCoverage.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>

namespace
{
    enum FontFile
    {
        // The values index fontPaths and the file cache, so their order must match the paths, and
        // numFontFiles has to stay last as the count.
        dejaVu,
        dejaVuBold,
        ipaGothic,
        droidFallback,
        comicNeue,
        comicNeueBold,
        numFontFiles
    };

    const char* const fontPaths[numFontFiles] {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    };

    // Indexed by UiFace, both when a typeface is named and when uiFaceNamed turns a name back into
    // a face.
    const char* const familyNames[] { "DejaVu Sans", "IPAPGothic", "Droid Sans Fallback", "Comic Neue" };

    struct LoadedFile
    {
        juce::Typeface::Ptr typeface;
        FontCoverage coverage;
    };

    std::recursive_mutex& cacheMutex()
    {
        // Recursive because uiTypeface holds it while it constructs a FallbackTypeface, whose
        // constructor calls loadedFile and locks it again on the same thread.
        static std::recursive_mutex mutex;
        return mutex;
    }

    const LoadedFile& loadedFile (FontFile which)
    {
        static std::array<std::optional<LoadedFile>, numFontFiles> files;
        const std::lock_guard<std::recursive_mutex> lock (cacheMutex());
        auto& slot = files[(size_t) which];
        // A filled slot means the file was tried, not that it loaded: a missing file leaves a null
        // typeface and is not read again. Slots are never reset, so the returned references stay
        // valid after the lock is released.
        if (! slot.has_value())
        {
            LoadedFile loaded;
            juce::MemoryBlock data;
            if (juce::File (fontPaths[which]).loadFileAsData (data) && data.getSize() > 0)
            {
                loaded.coverage = FontCoverage (data);
                loaded.typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
            }
            slot = std::move (loaded);
        }
        return *slot;
    }

    std::vector<FontFile> chainOf (UiFace face, bool bold)
    {
        // Only the Latin and sketch files have a bold version. The order decides who draws a
        // character that several files have: one found in both the IPA and the Droid file comes
        // from IPA in the Japanese face and from Droid in the Chinese one.
        const auto latin = bold ? dejaVuBold : dejaVu;
        switch (face)
        {
            case UiFace::japanese: return { ipaGothic, latin, droidFallback };
            case UiFace::chinese:  return { droidFallback, latin, ipaGothic };
            case UiFace::sketch:   return { bold ? comicNeueBold : comicNeue, latin, ipaGothic, droidFallback };
            case UiFace::latin:    break;
        }
        return { latin, ipaGothic, droidFallback };
    }

    constexpr juce::juce_wchar magnifier = 0x1f50d;

    /** Symbols no installed file has, as outlines in the typeface's units (height 1, baseline at 0). */
    std::optional<std::pair<juce::Path, float>> drawnSymbol (juce::juce_wchar character)
    {
        if (character != magnifier)
            return std::nullopt;

        juce::Path ring, handle, glyph;
        ring.addEllipse (0.12f, -0.72f, 0.5f, 0.5f);
        juce::PathStrokeType (0.085f).createStrokedPath (glyph, ring);
        handle.startNewSubPath (0.55f, -0.3f);
        handle.lineTo (0.8f, -0.05f);
        // Reuses ring as the output: createStrokedPath replaces its contents, so the next line
        // adds only the handle and not the plain ellipse.
        juce::PathStrokeType (0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (ring, handle);
        glyph.addPath (ring);
        // The second value is the advance width, a little beyond the handle's end at 0.8.
        return std::make_pair (glyph, 0.92f);
    }

    bool isBlank (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || c == 0x7f || c == 0xa0 || c == 0x200b || juce::CharacterFunctions::isWhitespace (c);
    }

    /** The em size every file's glyphs are brought to in a family (in the framework's unit height), and the
        family's ascent: files scale their glyphs to different shares of the height, and a fallback glyph must
        match the family's own letters. */
    std::pair<float, float> emAndAscentOf (UiFace face)
    {
        switch (face)
        {
            case UiFace::japanese: return { 1.0f, 0.88f };
            case UiFace::chinese:  return { 0.92f, 0.84f };
            case UiFace::sketch:
            case UiFace::latin:    break;
        }
        // An ascent of 0 tells the constructor to keep the one of the chain's first file. The
        // sketch face takes DejaVu's em size too, so its letters are scaled to match the Latin
        // face.
        return { loadedFile (dejaVu).coverage.emFraction(), 0.0f };
    }

    /** A typeface that takes each character from the first of its files that has it. */
    class FallbackTypeface final : public juce::CustomTypeface
    {
    public:
        FallbackTypeface (UiFace faceToUse, bool isBold)
            : face (faceToUse), chain (chainOf (faceToUse, isBold))
        {
            // The ascent is settled in three steps: 0.8 if the first file did not load, else that
            // file's own, and finally the family's fixed value where there is one.
            auto primaryAscent = 0.8f;
            if (auto primary = loadedFile (chain.front()).typeface)
                primaryAscent = primary->getAscent();
            const auto [emSize, familyAscent] = emAndAscentOf (face);
            targetEm = emSize;
            if (familyAscent > 0.0f)
                primaryAscent = familyAscent;
            setCharacteristics (familyNames[(int) face], primaryAscent, isBold, false, ' ');
        }

    protected:
        bool loadGlyphIfPossible (juce::juce_wchar character) override
        {
            // Drawn symbols come before the files, as in uiFaceSourceOf; the two must keep the
            // same order for its answers to hold.
            if (auto symbol = drawnSymbol (character))
            {
                addGlyph (character, symbol->first, symbol->second);
                return true;
            }

            const LoadedFile* source = nullptr;
            for (auto file : chain)
            {
                const auto& loaded = loadedFile (file);
                // Both tests are needed, since a file can be read and report coverage while the
                // framework fails to make a typeface from it.
                if (loaded.typeface != nullptr && loaded.coverage.covers (character))
                {
                    source = &loaded;
                    break;
                }
            }

            // No file has it: the first file's own placeholder, so the text keeps its width.
            if (source == nullptr)
                for (auto file : chain)
                    if (loadedFile (file).typeface != nullptr)
                    {
                        source = &loadedFile (file);
                        break;
                    }

            if (source == nullptr)
                return false;

            juce::Array<int> glyphNumbers;
            juce::Array<float> offsets;
            // For one character this gives two offsets, the start and the end, so offsets[1] is
            // the advance width.
            source->typeface->getGlyphPositions (juce::String::charToString (character), glyphNumbers, offsets);
            if (glyphNumbers.isEmpty() || offsets.size() < 2)
                return false;

            juce::Path outline;
            source->typeface->getOutlineForGlyph (glyphNumbers.getFirst(), outline);
            // Brings the glyph from its file's em share to the family's: with a target of 1.0 and
            // a file at 0.8 the factor is 1.25, and an advance of 0.5 becomes 0.625. Outline and
            // advance need the same factor, or the spacing would not fit the letters.
            const auto scale = targetEm / source->coverage.emFraction();
            outline.applyTransform (juce::AffineTransform::scale (scale));
            addGlyph (character, outline, offsets[1] * scale);
            return true;
        }

    private:
        UiFace face;
        std::vector<FontFile> chain;
        float targetEm = 1.0f;
    };
}

UiFace uiFaceFor (int language, bool sketch) noexcept
{
    // The language is tested before the sketch flag, so languages 6 and 7 keep their face in the
    // hand-drawn skin.
    if (language == 6)
        return UiFace::japanese;
    if (language == 7)
        return UiFace::chinese;
    return sketch ? UiFace::sketch : UiFace::latin;
}

juce::Typeface::Ptr uiTypeface (UiFace face, bool bold)
{
    static std::map<std::pair<int, bool>, juce::Typeface::Ptr> typefaces;
    const std::lock_guard<std::recursive_mutex> lock (cacheMutex());
    auto& slot = typefaces[{ (int) face, bold }];
    if (slot == nullptr)
        slot = new FallbackTypeface (face, bold);
    return slot;
}

juce::String uiFaceSourceOf (UiFace face, juce::juce_wchar character)
{
    if (drawnSymbol (character).has_value())
        return "(drawn)";
    // Walks the regular chain only, so the answer names the regular file even for text that is
    // shown bold.
    for (auto file : chainOf (face, false))
        if (loadedFile (file).coverage.covers (character))
            return juce::File (fontPaths[file]).getFileName();
    return {};
}

bool uiFaceShows (UiFace face, juce::juce_wchar character)
{
    return isBlank (character) || uiFaceSourceOf (face, character).isNotEmpty();
}

std::optional<UiFace> uiFaceNamed (const juce::String& typefaceName) noexcept
{
    for (int i = 0; i < 4; ++i)
        if (typefaceName == familyNames[i])
            return (UiFace) i;
    return std::nullopt;
}

bool isUiTypefaceName (const juce::String& typefaceName) noexcept
{
    return uiFaceNamed (typefaceName).has_value();
}
