#pragma once

#include <theory/theory.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The bar-lock strip's cells and the keeping of a bar, as pure functions. The kept bars are a 32-bit mask in
    the processor and in saved states, so only the first 32 bars can be kept and shown. */
namespace barlock
{
    inline constexpr int firstCellX = 118;
    inline constexpr int maxBars = 32;

    /** The distance from one cell to the next for n bars (0 when there are none): at most 38 px. */
    float cellPitch (int width, int bars) noexcept;

    /** Cell b's rectangle. */
    juce::Rectangle<float> cellBounds (int width, int height, int bars, int b) noexcept;

    /** The cell whose clickable span holds the point, -1 for none (between cells, above or below them). */
    int cellAt (int width, int height, int bars, float x, float y) noexcept;

    /** The bar a note starting there belongs to, for bars of that many quarter notes. */
    int barOf (double startQuarters, double barQuarters) noexcept;

    /** The kept melody as the strip edits it. */
    struct Kept
    {
        juce::uint32 bars = 0;
        std::vector<melody::Note> notes;
        int key = 0, mode = 0;
    };

    /** Keeps or releases bar b: the bar's old kept notes go; keeping takes the melody's notes of that bar in
        their order and remembers the key and mode they were taken in. Bars from 32 on change nothing. */
    void toggleBar (Kept& kept, int b, const std::vector<melody::Note>& melodyNow, double barQuarters, int key,
                    int mode);
}
