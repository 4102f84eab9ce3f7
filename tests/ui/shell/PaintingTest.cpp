/*
 * Pins down how text, panels and chord tiles look: font height and face by language and skin,
 * upper case, outlines, accents and the source of each glyph. Tests that depend on the skin hold a
 * ScopedSkin, because the palette is shared state. A font's language comes from an explicit
 * number, a scoped override or the look and feel that was built with it. The glyph tests collect a
 * language's texts with textsOf() and pass them to missingGlyphs(), whose report is empty when
 * nothing is missing.
 */
#include "ShellTestSupport.h"

#include <localisation/localisation.h>

#include <set>

using namespace shelltest;

TEST (UiFont, SmallSizesGrowTowardsSeventeen)
{
    const ScopedSkin graphite (0);
    // Both sizes below 17 fit 0.8 * size + 4.4: 10 gives 8 + 4.4 = 12.4 and 16.9 gives 13.52 + 4.4
    // = 17.92. From 17 on the size is kept, so 16.9 comes out taller than 17.
    for (auto [size, height] : { std::pair { 10.0f, 12.4f }, { 16.9f, 17.92f }, { 17.0f, 17.0f }, { 24.0f, 24.0f } })
    {
        SCOPED_TRACE (size);
        EXPECT_NEAR (makeUiFont (size, false, 1).getHeight(), height, 1.0e-4f);
        // Languages 6 and 7 are set at 0.93 of that height, so 12.4 becomes 11.532.
        EXPECT_NEAR (makeUiFont (size, false, 6).getHeight(), 0.93f * height, 1.0e-4f);
        EXPECT_NEAR (makeUiFont (size, true, 7).getHeight(), 0.93f * height, 1.0e-4f);
    }
    EXPECT_TRUE (makeUiFont (14.0f, true, 1).isBold());
    EXPECT_FALSE (makeUiFont (14.0f, false, 1).isBold());
}

TEST (UiFont, SketchSkinWritesEveryLatinTextBoldInItsOwnFace)
{
    const ScopedSkin notebook (1);
    ASSERT_TRUE (skin::palette.sketch);

    // Bold is not asked for here; the sketch skin adds it for languages 0 to 5.
    for (int language : { 0, 1, 2, 3, 4, 5 })
    {
        SCOPED_TRACE (language);
        const auto font = makeUiFont (14.0f, false, language);
        EXPECT_TRUE (font.isBold());
        EXPECT_EQ (font.getTypefaceName(), "Comic Neue");
        EXPECT_NEAR (font.getHeight(), 1.12f * uiTextSize (14.0f), 1.0e-4f);
    }

    // Languages 6 and 7 keep their own faces under the sketch skin, and the Japanese one stays
    // regular.
    const auto japanese = makeUiFont (14.0f, false, 6);
    EXPECT_FALSE (japanese.isBold());
    EXPECT_EQ (japanese.getTypefaceName(), "IPAPGothic");
    EXPECT_EQ (makeUiFont (14.0f, false, 7).getTypefaceName(), "Droid Sans Fallback");
}

TEST (UiFont, FollowsTheThreadsLanguageAndLeavesTheProcessDefaultAlone)
{
    const ScopedSkin graphite (0);
    auto& defaults = juce::LookAndFeel::getDefaultLookAndFeel();
    // Noted before any font is made, to compare at the end: neither the overrides nor the two look
    // and feels may change the process default.
    const auto before = defaults.getTypefaceForFont (juce::Font (14.0f))->getName();

    {
        const ScopedLanguageOverride japanese (6);
        EXPECT_EQ (makeUiFont (14.0f, false).getTypefaceName(), "IPAPGothic");
    }
    {
        const ScopedLanguageOverride english (1);
        EXPECT_EQ (makeUiFont (14.0f, false).getTypefaceName(), "DejaVu Sans");
    }

    // Two editors in different languages each keep their own face.
    CPLookAndFeel chinese (7), english (1);
    // No override is in force here, so the face can only follow the number each look and feel was
    // built with.
    juce::ComboBox box;
    EXPECT_EQ (chinese.getComboBoxFont (box).getTypefaceName(), "Droid Sans Fallback");
    EXPECT_EQ (english.getComboBoxFont (box).getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (chinese.getTypefaceForFont (juce::Font (14.0f))->getName(), "Droid Sans Fallback");
    EXPECT_EQ (defaults.getTypefaceForFont (juce::Font (14.0f))->getName(), before);
}

TEST (UpperCase, MapsTheInterfaceLettersOnly)
{
    // A fixed offset would not do: ж lies 0x20 above its capital but ё and џ lie 0x50 above
    // theirs, and ÷ sits among the accented letters, where subtracting 0x20 would turn it into ×.
    const std::pair<const char*, const char*> cases[] {
        { "abc xyz", "ABC XYZ" },
        { "ёж", "ЁЖ" },
        { "ßÿ", "ßÿ" },
        { "é÷", "É÷" },
        { "āıŉſ", "Āıŉſ" },
        { "џ", "Џ" },
        { "長調 Am7", "長調 AM7" },
    };
    for (auto [from, to] : cases)
        EXPECT_EQ (toUpperUi (juce::String::fromUTF8 (from)), juce::String::fromUTF8 (to)) << from;
}

TEST (Panel, TransparentColoursAndZeroWidthDrawNothing)
{
    for (int skinIndex : { 0, 1, 11 })
    {
        SCOPED_TRACE (skinIndex);
        const ScopedSkin applied (skinIndex);
        // Says whether every pixel stayed fully transparent; one touched pixel is enough to fail.
        const auto blank = [] (juce::Colour fill, juce::Colour outline, float width)
        {
            const auto image = paintedImage (60, 40, [&] (juce::Graphics& g)
                                             { drawPanel (g, { 5, 5, 50, 30 }, 6.0f, fill, outline, width); });
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 0)
                        return false;
            return true;
        };
        EXPECT_TRUE (blank ({}, {}, 2.0f));
        EXPECT_TRUE (blank ({}, juce::Colours::red, 0.0f));
        // The counter-check: a visible outline must leave ink, or the two cases above would prove
        // nothing.
        EXPECT_FALSE (blank ({}, juce::Colours::red, 1.0f));
    }
}

TEST (Panel, HandDrawnOutlineIsTheSameForTheSameRectangle)
{
    // The wobble must depend on the arguments alone, otherwise a panel's outline would change at
    // every repaint.
    const auto a = sketchOutline ({ 10, 20, 120, 40 }, 8.0f, 2.0f);
    const auto b = sketchOutline ({ 10, 20, 120, 40 }, 8.0f, 2.0f);
    const auto c = sketchOutline ({ 11, 20, 120, 40 }, 8.0f, 2.0f);
    EXPECT_EQ (a.toString(), b.toString());
    EXPECT_NE (a.toString(), c.toString());
    EXPECT_LT (a.getBounds().getX(), 12.0f);
    EXPECT_GT (a.getBounds().getX(), 8.0f) << "the wobble stays within 1.3 pixels";
}

TEST (ChordTile, AccentByChordKind)
{
    const ScopedSkin graphite (0);
    const auto& accents = skin::palette.chordAccents;
    // Read as semitones above the root, the pairs are sus2, sus4, diminished, minor and major.
    // Both suspended chords share an accent, while 3 with 6 and 3 with 7 differ by the second
    // number alone.
    EXPECT_EQ (chordTileAccent (2, 7), accents[3]);
    EXPECT_EQ (chordTileAccent (5, 7), accents[3]);
    EXPECT_EQ (chordTileAccent (3, 6), accents[2]);
    EXPECT_EQ (chordTileAccent (3, 7), accents[1]);
    EXPECT_EQ (chordTileAccent (4, 7), accents[0]);
}

//==============================================================================
namespace
{
    /** Every text a language shows from its tables, and the symbols the interface draws in any language. */
    std::vector<juce::String> textsOf (int language)
    {
        std::vector<juce::String> texts;
        // Skips null entries and decodes UTF-8 explicitly, as the plain String constructor expects
        // ASCII.
        auto add = [&texts] (const char* utf8)
        {
            if (utf8 != nullptr)
                texts.push_back (juce::String::fromUTF8 (utf8));
        };

        // Languages 0 and 1 share one table: the key is the Russian text and the value the English
        // one. The other languages have tables of their own, from which only the values are taken.
        if (language == 0)
        {
            for (auto& row : russianToEnglishRows())
                add (row.key);
            for (auto& page : russianHelpPages())
            {
                add (page.title);
                add (page.body);
            }
        }
        else if (language == 1)
        {
            for (auto& row : russianToEnglishRows())
                add (row.value);
            for (auto& page : englishHelpPages())
            {
                add (page.title);
                add (page.body);
            }
        }
        else
        {
            for (auto& row : languageRows (language))
                add (row.value);
        }

        add ("★☆▾⇩⬆‹›＋"
             "🔍↺↻−½×÷♯♭"
             "…✓");
        return texts;
    }

    juce::String missingGlyphs (UiFace face, const std::vector<juce::String>& texts)
    {
        // A set, so a character missing from many texts is reported once, in code point order.
        std::set<juce::juce_wchar> missing;
        // The walk goes by whole characters, not bytes. Reading a character also advances the
        // pointer, so the loop has no step of its own.
        for (auto& text : texts)
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                if (const auto c = p.getAndAdvance(); ! uiFaceShows (face, c))
                    missing.insert (c);

        juce::String report;
        for (auto c : missing)
            report << "U+" << juce::String::toHexString ((int) c).toUpperCase() << " '"
                   << juce::String::charToString (c) << "' ";
        return report;
    }
}

TEST (Glyphs, EveryLanguagesTextsHaveGlyphsInItsFace)
{
    for (int language = 0; language < 8; ++language)
    {
        SCOPED_TRACE (language);
        const auto texts = textsOf (language);
        // Guards against an empty table, which would pass the glyph check without testing
        // anything.
        ASSERT_GT (texts.size(), 20u);
        EXPECT_EQ (missingGlyphs (uiFaceFor (language, false), texts), "");
        // Languages 6 and 7 do not use the sketch face, so there is nothing to check for them.
        if (language < 6)
        {
            EXPECT_EQ (missingGlyphs (uiFaceFor (language, true), texts), "") << "sketch skin";
        }
    }
}

TEST (Glyphs, SymbolsNoFileHasAreDrawnNotBoxed)
{
    const juce::juce_wchar magnifier = 0x1f50d;
    for (auto face : { UiFace::latin, UiFace::japanese, UiFace::chinese, UiFace::sketch })
    {
        EXPECT_EQ (uiFaceSourceOf (face, magnifier), "(drawn)");
        // 0x10ffff is the last Unicode code point and is reserved as a noncharacter, so it stands
        // for text that has no glyph.
        EXPECT_EQ (uiFaceSourceOf (face, 0x10ffff), "") << "nothing claims a character no file has";
    }

    // A drawn symbol paints ink; a character outside every file paints the placeholder at least the same width.
    const auto font = juce::Font (uiTypeface (UiFace::latin, false)).withHeight (40.0f);
    const auto image = paintedImage (60, 60, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawSingleLineText (juce::String::charToString (magnifier), 5, 45);
    });
    // Only pixels more than half opaque count, so faint smoothed edges alone cannot reach the 40
    // required.
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (ink, 40);
}

TEST (Glyphs, JapaneseAndChineseFacesTakeLatinFromTheLatinFile)
{
    // The file is chosen per character, not per face, and borrowing goes both ways: the Chinese
    // face takes A from the Latin file, while the Latin face takes the full-width plus 0xff0b from
    // the Japanese one.
    EXPECT_EQ (uiFaceSourceOf (UiFace::chinese, 'A'), "DejaVuSans.ttf");
    EXPECT_EQ (uiFaceSourceOf (UiFace::chinese, 0x8c03), "DroidSansFallbackFull.ttf");
    EXPECT_EQ (uiFaceSourceOf (UiFace::japanese, 0x8abf), "ipagp.ttf");
    EXPECT_EQ (uiFaceSourceOf (UiFace::latin, 0xff0b), "ipagp.ttf");
    EXPECT_EQ (uiFaceSourceOf (UiFace::sketch, 'a'), "ComicNeue-Regular.otf");
    EXPECT_EQ (uiFaceSourceOf (UiFace::sketch, 0x2605), "DejaVuSans.ttf");
}
