#pragma once

#include <theory/theory.h>
#include <juce_graphics/juce_graphics.h>

/** The strip's pure geometry and the meter rule that the strip, its menus and the panel share. */
namespace strip
{
    inline constexpr float leftMargin = 8.0f;
    inline constexpr float rulerHeight = 22.0f;

    /** Bar and beat length in quarter notes and the beats per bar (1 to 32). */
    struct Meter
    {
        double barQuarters = 4.0;
        double beatQuarters = 1.0;
        int beatsPerBar = 4;
    };

    /** The meter of the "timeSig" choice (1 to 6 the table, 0 automatic from the host's n/d). The beats per bar
        are clamped to 1..32 so that a wild host meter cannot blow up the beat-length menus. */
    Meter meterInForce (int timeSig, int hostNumerator, int hostDenominator) noexcept;

    /** Pixel scale and ruler of a strip of the given size for a chain. */
    struct Geometry
    {
        float usableWidth = 0.0f;   // W
        float slotHeight = 0.0f;    // H
        float pxPerBar = 0.0f;      // P
        double rulerBars = 4.0;     // R
        double totalBars = 0.0;
    };

    double totalBars (const theory::Progression& chain) noexcept;

    /** The ruler's length when nothing is being resized: one bar past the chain's end, at least four. */
    double rulerBarsFor (double total) noexcept;

    /** The geometry; while a resize runs (resizeSlot >= 0) the frozen scale holds. */
    Geometry geometry (int width, int height, const theory::Progression& chain, int resizeSlot = -1,
                       float frozenPxPerBar = 0.0f, double frozenRulerBars = 0.0) noexcept;

    juce::Rectangle<float> slotBounds (const Geometry& g, const theory::Progression& chain, int index) noexcept;

    /** The painted box of a slot: inset 1.5 px each side. */
    juce::Rectangle<float> slotBox (juce::Rectangle<float> bounds) noexcept;

    /** The delete and menu buttons of the single selected slot, empty where they are not drawn (box narrower
        than 51 or 79 px): a button answers only where it can be seen. */
    juce::Rectangle<float> deleteButton (juce::Rectangle<float> bounds) noexcept;
    juce::Rectangle<float> menuButton (juce::Rectangle<float> bounds) noexcept;

    /** The slot whose right edge lies within 6 px of x (the highest index wins), -1 for none. */
    int edgeAt (const Geometry& g, const theory::Progression& chain, int x, int y) noexcept;

    /** The slot under the point (half-open boxes), -1 for none. */
    int slotAt (const Geometry& g, const theory::Progression& chain, int x, int y) noexcept;

    /** "3 такта", "6 долей", "1.33 доли" in the language in force on this thread. */
    juce::String durationLabel (double bars, int beatsPerBar);

    /** The Russian plural class of a count: 0 for "такт"/"доля", 1 for "такта"/"доли", 2 for "тактов"/"долей". */
    int russianPlural (int count) noexcept;

    /** The label of a beat length j in the menus: j followed by " доля", " доли" or " долей". */
    juce::String beatLabel (int beats);

    /** Accent index of a chord (0 major, 1 minor, 2 diminished, 3 suspended) from its intervals. */
    int chordKind (const theory::Chord& chord) noexcept;

    /** The selection after a chain edit: an edit that changed the slot count clears the multi-selection, and a
        selected slot past the new end moves to the last slot (-1 for an empty chain). */
    struct Selection { int slot = -1; juce::uint32 mask = 0; };
    Selection selectionAfterEdit (int countBefore, int countAfter, Selection selection) noexcept;
}
