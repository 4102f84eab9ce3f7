/*
 * Checks the explore view from its chord table up to its saved settings. A constellation is
 * sixteen chromatic slots, 0 to 5 inner and 6 to 15 outer, built from a template, a genre and a
 * shift. Pressing a card moves the local key, while a shift clears the press and lets the next
 * paint set the local key afresh. Static helpers are tested directly; presses, shifts and colours
 * go through a fixture.
 */
#include "ChordSourceFixture.h"

#include <state/state.h>

#include <gtest/gtest.h>

namespace
{
    using namespace sourcetest;

    // Spells slots from..to-1 as one string. Slot roots are semitones above the key, so they are
    // added to it and wrapped: in key 9, root 8 gives (9 + 8) % 12 = 5, F.
    juce::String symbols (const ExploreView::Constellation& slots, int key, int mode, int from, int to)
    {
        juce::StringArray texts;
        for (int i = from; i < to; ++i)
        {
            auto chord = theory::qualityChord ((key + slots[(size_t) i].rootSemi) % 12, slots[(size_t) i].quality);
            chord.quality = slots[(size_t) i].quality;
            texts.add (theory::chordSymbol (chord, key, mode));
        }
        return texts.joinIntoString (" ");
    }

    TEST (ExploreView, ConstellationsByGenreMoodAndKey)
    {
        struct Case { int key, mode, genre, mood, shift; const char* inner; const char* outer; };
        const Case cases[] {
            { 0, 0, 0, 1, 0, "C F G Am Em Dm", "Bm7b5 A7 D7 E7 C7 Gsus2 Fm7 Abmaj7 Bbmaj7 Ebmaj7" },
            { 9, 1, 0, 1, 0, "Am F G C Em Dm", nullptr },
            { 0, 0, 0, 1, 2, "D G A Bm F#m Em", nullptr },   // shifted up a whole tone
        };
        for (const auto& c : cases)
        {
            ExploreView::Constellation slots;
            // The template depends on the mode only through its minor flag, so modes that share
            // the flag share a template for the same mood.
            ExploreView::buildConstellation (slots, ExploreView::templateFor (theory::modeAt (c.mode).isMinor, c.mood),
                                             c.genre, c.shift);
            EXPECT_EQ (symbols (slots, c.key, c.mode, 0, 6), c.inner) << c.key << " " << c.mode;
            // A null outer string means that the case checks the inner six only.
            if (c.outer != nullptr)
                EXPECT_EQ (symbols (slots, c.key, c.mode, 6, 16), c.outer);
            for (const auto& slot : slots)
            {
                EXPECT_TRUE (slot.chromatic);
                EXPECT_EQ (slot.bassSemi, -1);
                EXPECT_EQ (slot.bars, 1.0);
            }
        }

        // Rock, bright: position 14 (C, kind 4) would repeat the tonic and takes kind 4's first alternative.
        ExploreView::Constellation rock;
        ExploreView::buildConstellation (rock, ExploreView::templateFor (false, 0), 1, 0);
        EXPECT_EQ (rock[14].rootSemi, 0);
        // Quality 7 makes this a C7, distinct from the plain C triad at position 0.
        EXPECT_EQ (rock[14].quality, 7);
        EXPECT_EQ (rock[0].quality, 0);
    }

    TEST (ExploreView, KindQualitiesByGenre)
    {
        struct Case { int kind, genre; bool inner; int quality; };
        for (const auto& c : { Case { 0, 0, false, 6 }, Case { 4, 3, false, 13 }, Case { 3, 4, true, 4 },
                               Case { 8, 2, true, 18 }, Case { 8, 0, true, 17 }, Case { 6, 5, false, 10 },
                               Case { 7, 0, true, 3 }, Case { 9, 9, false, 13 }, Case { 2, 1, true, 2 },
                               Case { 12, 0, true, 0 }, Case { 0, 42, false, 12 } })   // genres above 9 act as 9
            EXPECT_EQ (ExploreView::kindQuality (c.kind, c.genre, c.inner), c.quality) << c.kind << " " << c.genre;
    }

    TEST (ExploreView, LocalKeyFollowsThePressedChord)
    {
        struct Case { int root, quality; int localRoot, localMode; };
        const Case cases[] {
            { 4, 7, 9, 7 },     // E7: A harmonic minor
            { 5, 8, 0, 1 },     // Fm7: C minor
            { 10, 6, 5, 0 },    // Bbmaj7: F major
            { 0, 0, 0, 0 },     // C keeps C major
            { 7, 0, 0, 0 },     // so does G
        };
        for (const auto& c : cases)
        {
            int root = 0, mode = 0;
            // The chord is passed as a mask with one bit per pitch class. E7 has E, G sharp, B and
            // D, bits 4, 8, 11 and 2, so the mask is 16 + 256 + 2048 + 4 = 2324.
            const auto& q = theory::qualities[c.quality];
            int notes = 0;
            for (int i = 0; i < q.count; ++i)
                notes |= 1 << ((c.root + q.intervals[i]) % 12);
            // Root and mode enter as C major, which the C and G cases expect to find unchanged.
            ExploreView::estimateLocalKey (notes, c.root, 0, root, mode);
            EXPECT_EQ (root, c.localRoot) << c.root << " " << c.quality;
            EXPECT_EQ (mode, c.localMode) << c.root << " " << c.quality;
        }
    }

    TEST (ExploreView, PressesShiftAndLocalKeyReset)
    {
        SourceFixture<ExploreView> f (1120, 284);
        juce::Image image (juce::Image::ARGB, 1120, 284, true);
        juce::Graphics g (image);
        // Painting brings the local key in line with the current key and shift, so it comes before
        // the local key is read.
        f.view.paint (g);
        EXPECT_EQ (f.view.localRoot, 0);
        EXPECT_EQ (f.view.localMode, 0);

        // The card under the pointer is pressed and heard, and moves the local key.
        const auto centre = ExploreView::cardBounds (1120, 284, 9).getCentre();   // E7
        f.view.mouseDown (eventAt (f.view, centre));
        EXPECT_TRUE (f.view.pressLanded());
        EXPECT_EQ (f.view.pressedChordSlot().rootSemi, 4);
        EXPECT_EQ (f.view.pressedChord, 9);
        // E7 points to A harmonic minor, so the local key becomes root 9, mode 7.
        EXPECT_EQ (f.view.localRoot, 9);
        EXPECT_EQ (f.view.localMode, 7);

        // Shift +2: every chord a whole tone up, the pressed outline gone, the local key D major at the next paint.
        f.view.shiftUpButton.triggerClick();
        f.view.shiftUpButton.triggerClick();
        // triggerClick only posts a message; the handlers run while this loop dispatches, so the
        // checks must come after it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (f.processor.exploreShift, 2);
        EXPECT_EQ (f.view.pressedChord, -1);
        EXPECT_EQ (f.view.shiftLabel.getText(), "+2");
        f.view.paint (g);
        EXPECT_EQ (f.view.localRoot, 2);
        EXPECT_EQ (f.view.localMode, 0);
        theory::Slot slot;
        ASSERT_TRUE (f.chordAt (ExploreView::cardBounds (1120, 284, 0).getCentre().toInt(), slot));
        // The tonic card has moved from 0 to 2 semitones above the key, as the key parameter
        // itself has not changed.
        EXPECT_EQ (slot.rootSemi, 2);

        // In C minor a shift starts from D minor; the shift stops at 11.
        setKey (f.processor, 0, 1);
        f.view.paint (g);
        EXPECT_EQ (f.view.localMode, 1);
        // Setting the limit directly saves nine clicks; the next click must then leave it at 11.
        f.processor.exploreShift = 11;
        f.view.shiftUpButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (f.processor.exploreShift, 11);
        // The sign is a three-byte UTF-8 character, not an ASCII hyphen, hence the explicit
        // fromUTF8.
        EXPECT_EQ (ExploreView::shiftText (-3), juce::String::fromUTF8 ("\xe2\x88\x92") + "3");
        EXPECT_EQ (ExploreView::shiftText (0), "0");

        // Off the cards nothing is pressed.
        f.view.mouseDown (eventAt (f.view, { 300.0f, 270.0f }));
        // The press on E7 above had landed, so a miss must not report that older press.
        EXPECT_FALSE (f.view.pressLanded());
    }

    TEST (ExploreView, DynamicModeColoursAgainstTheLocalKey)
    {
        // C major shifted to D: the D card fits the local key D major, and leaves C major by one note (F#).
        struct Case { bool dynamic; juce::uint32 colour; };
        // The same D chord is judged against two keys: dynamic mode uses the local key D major,
        // static mode the C major set on the processor.
        for (const auto& c : { Case { true, ExploreView::inKeyColour }, Case { false, ExploreView::oneNoteOffColour } })
        {
            SourceFixture<ExploreView> f (1120, 284);
            f.processor.exploreShift = 2;
            f.processor.exploreDynamic = c.dynamic;
            juce::Image image (juce::Image::ARGB, 1120, 284, true);
            {
                juce::Graphics g (image);
                f.view.paint (g);
            }
            const auto card = ExploreView::cardBounds (1120, 284, 0);
            // The colours are compared exactly, so the sampled point has to lie on the card's flat
            // fill, clear of text and smoothed edges.
            EXPECT_EQ (image.getPixelAt ((int) card.getX() + 30, (int) card.getY() + 38).getARGB(), c.colour) << c.dynamic;
        }
    }

    TEST (ExploreView, CardsAroundTheCentre)
    {
        // W 1120, H 284: A 872, B 282, centre (684, 143), rx 382, ry 117.
        struct Case { int position; float x, y; };
        // Cards 6 and 11 stand at the top and bottom of the outer ellipse: 143 - 117 = 26 and 143
        // + 117 = 260, less half a 44 high card, give 4 and 238. Cards 0 and 3 use half the
        // radius, 143 + 58.5 and 143 - 58.5, giving 179.5 and 62.5.
        for (const auto& c : { Case { 0, 636.0f, 179.5f }, Case { 3, 636.0f, 62.5f }, Case { 6, 636.0f, 4.0f },
                               Case { 11, 636.0f, 238.0f } })
        {
            const auto card = ExploreView::cardBounds (1120, 284, c.position);
            EXPECT_NEAR (card.getX(), c.x, 0.01f) << c.position;
            EXPECT_NEAR (card.getY(), c.y, 0.01f) << c.position;
            EXPECT_EQ (card.getWidth(), 96.0f);
        }
        // cos(162 degrees) * 382 is about -363, which puts the centre near x = 321, well below the
        // limit of 384.
        const auto left = ExploreView::cardBounds (1120, 284, 14);   // -162 degrees: the dark side
        EXPECT_LT (left.getCentreX(), 684.0f - 300.0f);
    }

    TEST (ExploreView, StoredExploreAttributeSetsShiftAndDynamic)
    {
        struct Case { const char* text; int shift; bool dynamic; };
        // Shift and the dynamic flag are the third and fourth fields. Text with only two fields
        // must load as shift 0 and dynamic on.
        for (const auto& c : { Case { "3,2", 0, true }, Case { "3,2,5,0", 5, false }, Case { "1,0,-4,1", -4, true } })
        {
            ChordPlayerProcessor processor;
            // Both settings start at values that differ from the expected ones, so a load that
            // left them alone would fail.
            processor.exploreShift = 7;
            processor.exploreDynamic = ! c.dynamic;
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            // The state block is encoded, so the attribute is changed by decoding to XML and
            // encoding again.
            auto xml = savedstate::decodeXml (block.getData(), block.getSize());
            ASSERT_NE (xml, nullptr);
            xml->setAttribute ("explore", c.text);
            const auto edited = savedstate::encodeXml (*xml);
            processor.setStateInformation (edited.getData(), (int) edited.getSize());
            EXPECT_EQ (processor.exploreShift, c.shift) << c.text;
            EXPECT_EQ (processor.exploreDynamic, c.dynamic) << c.text;
        }
    }
}
