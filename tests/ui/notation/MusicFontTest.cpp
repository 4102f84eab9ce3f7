/*
 * Checks the embedded music font at each stage between its raw bytes and drawn pixels. The file's
 * tag, licence and character map come first, then the outlines that glyphPath hands out from a
 * cache, scaled so that the black notehead is one unit high. Those outlines are measured against a
 * separate reading by Python's fontTools, so that test needs a Python 3 with the package
 * installed. The last tests place digits through a Drawing and render single glyphs into a
 * software image.
 */
#include "ui/notation/paint/paint.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
    using namespace notation;

    TEST (MusicFont, EmbeddedFileIsOpenTypeWithCffOutlines)
    {
        const auto bytes = musicFontBytes();
        ASSERT_NE (bytes.data, nullptr);
        EXPECT_EQ (openTypeTag (bytes.data, bytes.size), 0x4F54544Fu);   // "OTTO"
        EXPECT_TRUE (musicFontLicence().contains ("SIL Open Font License, Version 1.1"));
        EXPECT_TRUE (musicFontLicence().contains ("Bravura"));
    }

    TEST (MusicFont, MapsEveryCodePointTheScoreDraws)
    {
        // The character map and the outline are asked separately, because a code point can be
        // mapped and still have nothing to draw.
        for (const auto cp : glyphs::all)
        {
            SCOPED_TRACE (cp);
            EXPECT_TRUE (musicFontHasGlyph (cp));
            EXPECT_FALSE (glyphPath (cp).isEmpty());
        }

        // Not in the font: the framework would draw a system glyph, the cache keeps an empty outline.
        for (const std::uint32_t cp : { 0x10FFFDu, 0xF8FFu, 0x4E00u })
        {
            SCOPED_TRACE (cp);
            EXPECT_FALSE (musicFontHasGlyph (cp));
            EXPECT_TRUE (glyphPath (cp).isEmpty());
            EXPECT_TRUE (glyphPath (cp).getBounds().isEmpty());
        }
    }

    TEST (MusicFont, NoteheadIsOneSpaceAndReferencesStayValid)
    {
        const auto& head = glyphPath (glyphs::noteheadBlack);
        EXPECT_NEAR (head.getBounds().getHeight(), 1.0f, 1.0e-5f);
        EXPECT_EQ (&head, &glyphPath (glyphs::noteheadBlack));

        const auto& sharp = glyphPath (glyphs::sharp);
        const auto sharpBounds = sharp.getBounds();

        // Asks for 32 code points, 0xE0A0 to 0xE0BF, so that the cache is filled further while
        // head and sharp are still held. A container that moved its elements on growth would
        // change their addresses or leave the references dangling.
        for (std::uint32_t cp = 0xE0A0; cp < 0xE0C0; ++cp)
            glyphPath (cp);

        EXPECT_EQ (&sharp, &glyphPath (glyphs::sharp));
        EXPECT_EQ (sharp.getBounds(), sharpBounds);
        EXPECT_EQ (&head, &glyphPath (glyphs::noteheadBlack));
    }

    TEST (MusicFont, UnusableFontGivesEmptyOutlinesNotHugeOnes)
    {
        const char garbage[] = "not a font at all, just some bytes that are long enough";
        const FontBytes cases[] = { { nullptr, 0 }, { garbage, sizeof (garbage) } };

        for (const auto& bytes : cases)
        {
            MusicGlyphCache cache (bytes);
            EXPECT_FALSE (cache.usable());
            EXPECT_TRUE (cache.path (glyphs::noteheadBlack).isEmpty());
            EXPECT_TRUE (cache.path (glyphs::gClef).isEmpty());
        }

        EXPECT_FALSE (fontMapsCodePoint (garbage, sizeof (garbage), glyphs::noteheadBlack));
        // A truncated copy of the real font must not read past its end.
        const auto real = musicFontBytes();
        // The pointer still leads to the whole font; only the stated size is cut to 64 bytes. A
        // lookup that ignored the size could find the notehead and answer true.
        EXPECT_FALSE (fontMapsCodePoint (real.data, 64, glyphs::noteheadBlack));
    }

    TEST (MusicFont, BoundsAgreeWithFontTools)
    {
        const auto bytes = musicFontBytes();
        const auto fontFile = juce::File::createTempFile (".otf");
        ASSERT_TRUE (fontFile.replaceWithData (bytes.data, bytes.size));

        juce::String codes;

        for (const auto cp : glyphs::all)
            codes << juce::String ((int) cp) << " ";

        // An independent reading of the same file: control-point bounds (as juce::Path reports them), in
        // units of the black notehead's height, y pointing down.
        const auto script = juce::String (R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import ControlBoundsPen
font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
glyphs = font.getGlyphSet()
def bounds(cp):
    pen = ControlBoundsPen(glyphs)
    glyphs[cmap[cp]].draw(pen)
    return pen.bounds
unit = bounds(0xE0A4)
unit = unit[3] - unit[1]
for cp in map(int, sys.argv[2:]):
    x0, y0, x1, y1 = bounds(cp)
    print(cp, x0 / unit, -y1 / unit, x1 / unit, -y0 / unit)
)");
        const auto scriptFile = juce::File::createTempFile (".py");
        ASSERT_TRUE (scriptFile.replaceWithText (script));

        // Debian's interpreter, where python3-fonttools is installed, even when another python3 comes first.
        const juce::File debianPython ("/usr/bin/python3");
        juce::StringArray command { debianPython.existsAsFile() ? debianPython.getFullPathName() : "python3",
                                    scriptFile.getFullPathName(), fontFile.getFullPathName() };
        // Trimmed first: the trailing space would otherwise become an empty last argument, on
        // which int() fails.
        command.addTokens (codes.trim(), " ", {});

        juce::ChildProcess python;
        ASSERT_TRUE (python.start (command));
        // Reading to the end lets the script finish before its exit code is asked for. Error text
        // is captured too, so a failed import shows in the message.
        const auto output = python.readAllProcessOutput();
        ASSERT_EQ (python.getExitCode(), 0u) << output;

        std::istringstream lines (output.toStdString());
        int checked = 0;
        std::uint32_t cp;
        float left, top, right, bottom;

        while (lines >> cp >> left >> top >> right >> bottom)
        {
            SCOPED_TRACE (cp);
            const auto b = glyphPath (cp).getBounds();
            EXPECT_NEAR (b.getX(), left, 0.01f);
            EXPECT_NEAR (b.getY(), top, 0.01f);
            EXPECT_NEAR (b.getRight(), right, 0.01f);
            EXPECT_NEAR (b.getBottom(), bottom, 0.01f);
            ++checked;
        }

        // The loop ends at the first line it cannot parse, without failing, so the count is what
        // reveals output that is short or garbled.
        EXPECT_EQ (checked, (int) std::size (glyphs::all)) << output;
    }

    TEST (MusicFont, GlyphNumberIsCentredInItsSpan)
    {
        const auto& metrics = musicFontMetrics();
        Drawing drawing;
        drawGlyphNumber (drawing, "12", 50.0f, { 100.0f, 0.0f, 10.0f, 10.0f }, metrics);
        ASSERT_EQ (drawing.marks.size(), 2u);
        const auto& one = std::get<GlyphMark> (drawing.marks[0]);
        const auto& two = std::get<GlyphMark> (drawing.marks[1]);
        // Each digit advances by the right edge of its box times the size of 10. With right edges
        // of 1.2 and 1.6 the total would be 28, so the first digit would start at 100 - 14 = 86
        // and the second at 86 + 12 = 98.
        const auto total = (metrics.box (0xE081).right + metrics.box (0xE082).right) * 10.0f;
        EXPECT_EQ (one.codePoint, 0xE081u);
        EXPECT_EQ (two.codePoint, 0xE082u);
        EXPECT_FLOAT_EQ (one.x, 100.0f - total / 2.0f);
        EXPECT_FLOAT_EQ (two.x, one.x + metrics.box (0xE081).right * 10.0f);
        EXPECT_FLOAT_EQ (one.y, 50.0f);
    }

    TEST (MusicFont, MissingGlyphChangesNoPixel)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            GraphicsCanvas canvas (g);
            canvas.glyph ({ 0x10FFFDu, 20.0f, 20.0f, 10.0f, 10.0f, inkColour });
        }

        // ASSERT rather than EXPECT: one stray pixel ends the test instead of up to 1600 reported
        // failures.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0u);

        {
            juce::Graphics g (image);
            GraphicsCanvas canvas (g);
            canvas.glyph ({ glyphs::noteheadBlack, 10.0f, 20.0f, 10.0f, 10.0f, inkColour });
        }

        // A notehead one staff space (10 px) tall, centred on its baseline.
        EXPECT_GT (image.getPixelAt (16, 20).getAlpha(), 200);
        // The head covers rows 15 to 25, so rows 12 and 28 lie clear of it; a glyph drawn much too
        // large would reach them.
        EXPECT_EQ (image.getPixelAt (16, 28).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (16, 12).getAlpha(), 0);
    }
}
