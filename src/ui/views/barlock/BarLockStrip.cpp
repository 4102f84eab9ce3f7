/*
 * Draws the numbered bar cells and lets a click keep or release a bar. The kept state lives in the
 * processor: a click copies it, edits the copy through toggleBar, writes it back and has the
 * melody refreshed. A timer compares a packed signature of the visible state to decide on
 * repaints, so anything new that paint() depends on has to enter signature() too.
 */
#include "BarLockStrip.h"

#include "../progression/StripGeometry.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

BarLockStrip::BarLockStrip (ChordPlayerProcessor& processorToUse) : processor (processorToUse)
{
    startTimer (250);
}

BarLockStrip::~BarLockStrip()
{
    stopTimer();
}

float BarLockStrip::parameter (const char* id, float fallback) const
{
    // An id the parameter tree does not know yields a null pointer, and the fallback is used.
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return fallback;
}

bool BarLockStrip::melodyOn() const
{
    return parameter ("autoMelody", 0.0f) > 0.5f;
}

double BarLockStrip::barQuarters() const
{
    return strip::meterInForce ((int) parameter ("timeSig", 1.0f), processor.published.hostTimeSigNumerator.load(),
                                processor.published.hostTimeSigDenominator.load()).barQuarters;
}

juce::int64 BarLockStrip::signature()
{
    // The switch takes bit 0, the length the bits above it and the mask everything from bit 8:
    // mask 5, 8 bars and melody on give 1280 + 16 + 1 = 1297. The cast comes first so that the top
    // mask bits survive the multiplication.
    return (juce::int64) processor.keptBars * 256 + processor.chainLengthBars() * 2 + (melodyOn() ? 1 : 0);
}

void BarLockStrip::timerCallback()
{
    const auto now = signature();
    if (now != lastSignature)
    {
        lastSignature = now;
        repaint();
    }
}

void BarLockStrip::mouseDown (const juce::MouseEvent& event)
{
    if (! melodyOn())
        return;

    const auto bars = processor.chainLengthBars();
    const auto b = barlock::cellAt (getWidth(), getHeight(), bars, event.position.x, event.position.y);
    if (b < 0)
        return;

    // Cells past the last keepable bar are drawn as well, but clicking them leaves the kept state
    // alone.
    if (b < barlock::maxBars)
    {
        barlock::Kept kept { processor.keptBars, processor.keptNotes, processor.keptKey, processor.keptMode };
        barlock::toggleBar (kept, b, processor.melodyNotes(), barQuarters(), (int) parameter ("key", 0.0f),
                            (int) parameter ("mode", 0.0f));
        processor.keptBars = kept.bars;
        processor.keptNotes = std::move (kept.notes);
        processor.keptKey = kept.key;
        processor.keptMode = kept.mode;
        // Refreshing comes last, once mask, notes, key and mode all belong to the new state.
        processor.refreshMelody();
    }
    repaint();
}

void BarLockStrip::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    g.setColour (p.colourAt (6));
    g.setFont (makeUiFont (12.0f, false));
    // Squeezed a little before it is cut: the Russian caption is a few pixels wider than its box.
    g.drawFittedText (localise ("Закрепить такты:"), juce::Rectangle<int> (0, 0, 112, getHeight()),
                      juce::Justification::centredLeft, 1, 0.8f);

    const auto bars = processor.chainLengthBars();
    if (bars <= 0)
        return;

    const auto on = melodyOn();
    const auto fade = [] (juce::Colour colour, float factor)
    {
        // Scales the colour's existing alpha: 255 at a factor of 0.4 becomes 102.
        return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * factor)));
    };

    for (int b = 0; b < bars; ++b)
    {
        // The bound is tested before the shift, since shifting a 32-bit value by 32 or more is
        // undefined.
        const auto kept = b < barlock::maxBars && ((processor.keptBars >> b) & 1u) != 0;
        const auto cell = barlock::cellBounds (getWidth(), getHeight(), bars, b);
        g.setColour (fade (p.colourAt (kept ? 7 : 2), on ? 1.0f : 0.4f));
        g.fillRoundedRectangle (cell, 5.0f);

        // In narrow cells (many bars) the number gets a smaller font rather than an ellipsis.
        const auto number = juce::String (b + 1);
        auto font = makeUiFont (12.0f, kept);
        const auto room = cell.getWidth() + 1.0f;
        const auto wide = font.getStringWidthFloat (number);
        // The font shrinks in proportion: a number 14 px wide with 7 px of room drops from 12 to
        // 6, and never below 5.
        if (wide > room && room > 0.0f)
            font = makeUiFont (juce::jmax (5.0f, 12.0f * room / wide), kept);
        g.setColour (fade (p.colourAt (kept ? 9 : 6), on ? 1.0f : 0.5f));
        g.setFont (font);
        // The text box reaches 4 px past the cell on both sides, so a number at the minimum size
        // is less likely to be cut.
        g.drawText (number, cell.expanded (4.0f, 0.0f), juce::Justification::centred, false);
    }
}
