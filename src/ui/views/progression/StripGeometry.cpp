/*
 * Turns a chord chain and a component size into pixel rectangles, finds the slot or edge under a
 * point, and supplies the meter, the length labels and the selection rule that go with them.
 * geometry() comes first: its scale feeds slotBounds(), which adds up the slot lengths from the
 * left, and the hit tests work on those rectangles. slotBox() and the two buttons are derived from
 * the same bounds. No state is kept between calls, so a Geometry must be rebuilt after a change of
 * size or slot length.
 */
#include "StripGeometry.h"

#include <localisation/localisation.h>

#include <cmath>

namespace strip
{
    Meter meterInForce (int timeSig, int hostNumerator, int hostDenominator) noexcept
    {
        // Each row holds bar length, then beat length, in quarter notes; row 4 { 3, 1.5 } gives
        // two beats per bar.
        static constexpr double table[6][2] { { 4, 1 }, { 3, 1 }, { 2, 1 }, { 5, 1 }, { 3, 1.5 }, { 6, 1.5 } };

        Meter meter;
        if (timeSig > 0)
        {
            // Choices above 6 share the last row instead of reading past the table.
            const auto row = juce::jmin (timeSig - 1, 5);
            meter.barQuarters = table[row][0];
            meter.beatQuarters = table[row][1];
        }
        else if (hostNumerator > 0 && hostDenominator > 0)
        {
            meter.barQuarters = hostNumerator * 4.0 / hostDenominator;
            // Eighth-note meters divisible by three count dotted quarters: 6/8 is 3 quarters in 2
            // beats, while 7/8 is 3.5 quarters in 7 beats.
            meter.beatQuarters = (hostDenominator == 8 && hostNumerator % 3 == 0) ? 1.5 : 4.0 / hostDenominator;
        }

        // Without a choice or a usable host meter the defaults of Meter reach this line and give 4
        // beats.
        meter.beatsPerBar = juce::jlimit (1, 32, (int) std::lround (meter.barQuarters / meter.beatQuarters));
        return meter;
    }

    double totalBars (const theory::Progression& chain) noexcept
    {
        double total = 0.0;
        // The count is clamped so that a bad value cannot read outside the slot array.
        for (int i = 0; i < juce::jlimit (0, theory::Progression::capacity, chain.count); ++i)
            total += chain.slots[(size_t) i].bars;
        return total;
    }

    double rulerBarsFor (double total) noexcept
    {
        // The tolerance lets thirds that add up to 3.9999999 count as 4, giving a ruler of 5 bars;
        // 2.5 bars give the minimum of 4.
        return juce::jmax (std::floor (total + 1.0e-6) + 1.0, 4.0);
    }

    Geometry geometry (int width, int height, const theory::Progression& chain, int resizeSlot,
                       float frozenPxPerBar, double frozenRulerBars) noexcept
    {
        Geometry g;
        g.usableWidth = (float) juce::jmax (width - 16, 0);
        // Takes off the ruler's 22 px and 4 px more: height 100 leaves 74, and a tiny height
        // leaves zero, not a negative size.
        g.slotHeight = (float) juce::jmax (juce::jmax (juce::jmax (height, 0) - 22, 0) - 4, 0);
        g.totalBars = totalBars (chain);

        if (resizeSlot >= 0)
        {
            // A scale recomputed during the drag would shift the edge away from the pointer as the
            // total changes. Only the ruler may grow, when the chain outgrows its frozen length.
            g.pxPerBar = frozenPxPerBar;
            g.rulerBars = juce::jmax (g.totalBars, frozenRulerBars);
        }
        else
        {
            g.rulerBars = rulerBarsFor (g.totalBars);
            g.pxPerBar = g.usableWidth / (float) g.rulerBars;
        }
        return g;
    }

    juce::Rectangle<float> slotBounds (const Geometry& g, const theory::Progression& chain, int index) noexcept
    {
        // An index outside the array yields a rectangle of zero width rather than an invalid read.
        double before = 0.0;
        for (int i = 0; i < index && i < theory::Progression::capacity; ++i)
            before += chain.slots[(size_t) i].bars;

        const auto length = index >= 0 && index < theory::Progression::capacity ? chain.slots[(size_t) index].bars : 0.0;
        return { leftMargin + (float) (before * g.pxPerBar), rulerHeight, (float) (length * g.pxPerBar), g.slotHeight };
    }

    juce::Rectangle<float> slotBox (juce::Rectangle<float> bounds) noexcept
    {
        return { bounds.getX() + 1.5f, bounds.getY(), juce::jmax (bounds.getWidth() - 3.0f, 0.0f),
                 juce::jmax (bounds.getHeight(), 0.0f) };
    }

    juce::Rectangle<float> deleteButton (juce::Rectangle<float> bounds) noexcept
    {
        const auto box = slotBox (bounds);
        // The negated test also returns empty for a NaN width, since any ordered comparison with
        // NaN is false.
        if (! (box.getWidth() > 50.0f))
            return {};
        return { box.getRight() - 24.0f, box.getY() + 6.0f, 16.0f, 16.0f };
    }

    juce::Rectangle<float> menuButton (juce::Rectangle<float> bounds) noexcept
    {
        const auto box = slotBox (bounds);
        if (! (box.getWidth() > 78.0f))
            return {};
        // Ends 4 px left of the delete button, so the two areas never overlap.
        return { box.getRight() - 44.0f, box.getY() + 6.0f, 16.0f, 16.0f };
    }

    int edgeAt (const Geometry& g, const theory::Progression& chain, int x, int y) noexcept
    {
        // Runs from the right because short slots can have two edges in reach: with edges at 100
        // and 105, x = 103 picks the later one.
        for (int i = juce::jlimit (0, theory::Progression::capacity, chain.count) - 1; i >= 0; --i)
        {
            const auto r = slotBounds (g, chain, i);
            if (std::abs ((float) x - r.getRight()) <= 6.0f && r.getY() <= (float) y && (float) y <= r.getBottom())
                return i;
        }
        return -1;
    }

    int slotAt (const Geometry& g, const theory::Progression& chain, int x, int y) noexcept
    {
        for (int i = 0; i < juce::jlimit (0, theory::Progression::capacity, chain.count); ++i)
        {
            // With half-open boxes a point on a shared border belongs to the right-hand slot only.
            const auto r = slotBounds (g, chain, i);
            if (r.getX() <= (float) x && (float) x < r.getRight() && r.getY() <= (float) y && (float) y < r.getBottom())
                return i;
        }
        return -1;
    }

    int russianPlural (int count) noexcept
    {
        // The last two digits single out the teens: 21 gives 0 and 22 gives 1, but 11 and 112 give
        // 2.
        const auto tens = count % 100, units = count % 10;
        if (units == 1 && tens != 11)
            return 0;
        if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
            return 1;
        return 2;
    }

    namespace
    {
        juce::String countWord (int count, const char* one, const char* few, const char* many)
        {
            // Language 0 picks among three Russian forms; the others need only singular and
            // plural, so few is not used there.
            if (currentLanguage() == 0)
            {
                const char* words[] { one, few, many };
                return juce::String::fromUTF8 (words[russianPlural (count)]);
            }
            return localise (count == 1 ? one : many);
        }
    }

    juce::String durationLabel (double bars, int beatsPerBar)
    {
        static const char* const bar1 = " такт";
        static const char* const bar2 = " такта";
        static const char* const bar5 = " тактов";
        static const char* const beat1 = " доля";
        static const char* const beat2 = " доли";
        static const char* const beat5 = " долей";

        if (std::abs (bars - std::round (bars)) < 1.0e-6)
        {
            const auto k = (int) std::lround (bars);
            return juce::String (k) + countWord (k, bar1, bar2, bar5);
        }

        // Lengths that are not whole bars are told in beats: with 4 beats, 1.5 bars become 6 and a
        // third of a bar becomes 1.33.
        const auto t = bars * juce::jmax (1, beatsPerBar);
        if (std::abs (t - std::round (t)) < 1.0e-6)
        {
            const auto m = (int) std::lround (t);
            return juce::String (m) + countWord (m, beat1, beat2, beat5);
        }

        auto number = juce::String (t, 2);
        while (number.endsWithChar ('0'))
            number = number.dropLastCharacters (1);
        if (number.endsWithChar ('.'))
            number = number.dropLastCharacters (1);
        // A fraction takes the second form in Russian and the plural elsewhere.
        return number + (currentLanguage() == 0 ? juce::String::fromUTF8 (beat2) : localise (beat5));
    }

    juce::String beatLabel (int beats)
    {
        const char* word = beats == 1 ? " доля" : (beats <= 4 ? " доли" : " долей");
        return juce::String (beats) + localise (word);
    }

    int chordKind (const theory::Chord& chord) noexcept
    {
        // Missing notes count as a major third and a fifth, so a chord with one note lands in the
        // major class.
        const auto second = chord.count > 1 ? chord.intervals[1] : 4;
        const auto third = chord.count > 2 ? chord.intervals[2] : 7;
        if (second == 2 || second == 5)
            return 3;
        if (second == 3)
            return third == 6 ? 2 : 1;
        return 0;
    }

    Selection selectionAfterEdit (int countBefore, int countAfter, Selection selection) noexcept
    {
        // Mask bits are slot positions; after an insertion or removal they would point at other
        // slots.
        if (countAfter != countBefore)
            selection.mask = 0;

        if (selection.slot >= countAfter)
            selection.slot = countAfter - 1;

        return selection;
    }
}
