/*
 * Checks the layout arithmetic of the progression strip: how lengths in bars become pixels, which
 * slot, edge or button answers at a point, and how a length is worded. Tests build a chain with
 * chainOf, get the scale from strip::geometry, then pass both on, because a slot's position
 * depends on the lengths before it as well as on the scale. No view is created, so expected values
 * follow by hand from the sizes given. The duration tests fix the language first, since the
 * wording depends on it.
 */
#include <ui/views/views.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

namespace
{
    theory::Progression chainOf (std::initializer_list<double> lengths)
    {
        theory::Progression chain;
        for (auto bars : lengths)
            chain.slots[(size_t) chain.count++].bars = bars;
        return chain;
    }

    TEST (StripGeometry, RulerShowsABarPastTheEndAndAtLeastFour)
    {
        // The ruler is the whole part of the total plus one, so 4.0 and 4.5 bars both give 5; an
        // empty chain falls back to 4.
        EXPECT_EQ (strip::geometry (1128, 100, chainOf ({ 2.0, 2.0 })).rulerBars, 5.0);
        EXPECT_EQ (strip::geometry (1128, 100, chainOf ({ 2.0, 2.5 })).rulerBars, 5.0);
        EXPECT_EQ (strip::geometry (1128, 100, theory::Progression {}).rulerBars, 4.0);
        EXPECT_EQ (strip::geometry (1128, 100, chainOf ({ 6.0, 1.0 })).rulerBars, 8.0);
    }

    TEST (StripGeometry, SlotBoundsFollowTheScale)
    {
        const auto chain = chainOf ({ 1.0, 1.0, 1.0, 1.0 });
        const auto g = strip::geometry (1128, 100, chain);
        // (1128 - 2 * 8) / 5 ruler bars = 222.4, and slot 1 starts one bar after the 8 px margin,
        // at 230.4.
        EXPECT_FLOAT_EQ (g.pxPerBar, 222.4f);
        const auto r = strip::slotBounds (g, chain, 1);
        EXPECT_FLOAT_EQ (r.getX(), 230.4f);
        EXPECT_FLOAT_EQ (r.getY(), 22.0f);
        EXPECT_FLOAT_EQ (r.getWidth(), 222.4f);
        EXPECT_FLOAT_EQ (r.getHeight(), 74.0f);

        // Frozen while resizing: the scale does not jump.
        const auto frozen = strip::geometry (1128, 100, chain, 1, 100.0f, 6.0);
        EXPECT_FLOAT_EQ (frozen.pxPerBar, 100.0f);
        EXPECT_EQ (frozen.rulerBars, 6.0);
    }

    TEST (StripGeometry, MeterRule)
    {
        struct Case { int timeSig, n, d, beats; };
        // A timeSig of 0 takes n/d: 6/8 counts as 2 beats, 0/0 falls back to 4, and 400/4 is
        // capped at 32. In the other rows n/d stays 4/4, so a result such as 2 or 3 must come from
        // timeSig.
        for (const auto& c : { Case { 1, 4, 4, 4 }, Case { 5, 4, 4, 2 }, Case { 6, 4, 4, 4 }, Case { 2, 4, 4, 3 },
                               Case { 0, 7, 8, 7 }, Case { 0, 0, 0, 4 }, Case { 0, 6, 8, 2 }, Case { 9, 4, 4, 4 },
                               Case { 0, 400, 4, 32 }, Case { 0, 1, 64, 1 } })
        {
            SCOPED_TRACE (juce::String (c.timeSig) + " " + juce::String (c.n) + "/" + juce::String (c.d));
            EXPECT_EQ (strip::meterInForce (c.timeSig, c.n, c.d).beatsPerBar, c.beats);
        }
    }

    TEST (StripGeometry, ButtonsAnswerOnlyWhereDrawn)
    {
        for (float width : { 50.0f, 52.0f, 53.0f })
            EXPECT_TRUE (strip::deleteButton ({ 8.0f, 22.0f, width, 70.0f }).isEmpty()) << width;
        EXPECT_FALSE (strip::deleteButton ({ 8.0f, 22.0f, 53.5f, 70.0f }).isEmpty());
        EXPECT_TRUE (strip::menuButton ({ 8.0f, 22.0f, 81.0f, 70.0f }).isEmpty());
        const auto menu = strip::menuButton ({ 8.0f, 22.0f, 100.0f, 70.0f });
        EXPECT_EQ (menu, juce::Rectangle<float> (8.0f + 1.5f + 97.0f - 44.0f, 28.0f, 16.0f, 16.0f));
    }

    TEST (StripGeometry, EdgesWinOverTheNextSlot)
    {
        const auto chain = chainOf ({ 1.0, 1.0 });
        const auto g = strip::geometry (1128, 100, chain);
        // Two bars still get a four-bar ruler, so a bar is 1112 / 4 = 278 px and the boundary lies
        // at 286. At 291 both lookups answer, so callers have to ask edgeAt first.
        const auto boundary = (int) (8.0f + g.pxPerBar);
        EXPECT_EQ (strip::edgeAt (g, chain, boundary + 5, 50), 0);
        EXPECT_EQ (strip::slotAt (g, chain, boundary + 5, 50), 1);
        EXPECT_EQ (strip::edgeAt (g, chain, boundary + 8, 50), -1);
        EXPECT_EQ (strip::edgeAt (g, chain, (int) (8.0f + 2.0f * g.pxPerBar) + 3, 50), 1);
        EXPECT_EQ (strip::slotAt (g, chain, 300, 10), -1);
    }

    TEST (StripGeometry, RussianDurationLabels)
    {
        const ScopedLanguageOverride russian (0);
        // Whole bars are counted in bars, other lengths in beats: 1.5 bars * 4 = 6. The noun
        // follows the last digit except for 11 to 14, hence 12 and 111.
        EXPECT_EQ (strip::durationLabel (21.0, 4), juce::String::fromUTF8 ("21 такт"));
        EXPECT_EQ (strip::durationLabel (22.0, 4), juce::String::fromUTF8 ("22 такта"));
        EXPECT_EQ (strip::durationLabel (12.0, 4), juce::String::fromUTF8 ("12 тактов"));
        EXPECT_EQ (strip::durationLabel (111.0, 4), juce::String::fromUTF8 ("111 тактов"));
        EXPECT_EQ (strip::durationLabel (1.5, 4), juce::String::fromUTF8 ("6 долей"));
        EXPECT_EQ (strip::durationLabel (0.5, 4), juce::String::fromUTF8 ("2 доли"));
        EXPECT_EQ (strip::durationLabel (1.0 / 3.0, 4), juce::String::fromUTF8 ("1.33 доли"));
        EXPECT_EQ (strip::durationLabel (0.375, 4), juce::String::fromUTF8 ("1.5 доли"));
    }

    TEST (StripGeometry, OtherLanguagesUseTwoForms)
    {
        const ScopedLanguageOverride english (1);
        EXPECT_EQ (strip::durationLabel (1.0, 4), "1" + localise (" такт"));
        EXPECT_EQ (strip::durationLabel (22.0, 4), "22" + localise (" тактов"));
        EXPECT_EQ (strip::durationLabel (0.5, 4), "2" + localise (" долей"));
        EXPECT_EQ (strip::durationLabel (1.0 / 3.0, 4), "1.33" + localise (" долей"));
        // Guards the checks above: with no translation in force they would compare Russian with
        // Russian.
        EXPECT_NE (localise (" такт"), juce::String::fromUTF8 (" такт"));
    }
}
