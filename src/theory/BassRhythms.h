#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace styles { struct Layer; }

/** The bass rhythms that parameter "bassStyle" can play in place of the style's bass layer. */
namespace bass
{
    /** One row of the rhythm catalogue, written in the styles' pattern notation. */
    struct Rhythm
    {
        const char* name;       // choice text, never localised
        const char* category;   // Russian source text, localised where shown as a heading
        const char* word;       // pattern word
        const char* rhythm;     // step notation, "" when the word needs none
        int bars;               // bars and steps both above 0 fix the step length
        int steps;
        int swingMode;          // -1 = as the style
        int legatoMode;         // -1 = as the style
    };

    inline constexpr int numRhythms = 36;

    /** The catalogue in choice order: "bassStyle" value i + 1 plays row i. */
    extern const Rhythm rhythms[numRhythms];

    /** The 36 rhythm names in row order, not localised. */
    juce::StringArray rhythmNames();

    /** The three meter families a rhythm is compiled for. */
    enum class MeterFamily
    {
        fourFour,
        threeFour,
        sixEight
    };

    /** Compound meters (beats above 1.2 quarters) take "6/8", short bars (below 3.5) "3/4", others "4/4". */
    MeterFamily meterFamilyFor (double barLength, double beatLength) noexcept;

    /** The compiled rhythms of a family, one layer per row in table order. Built once per process on first
        use (thread-safe), never changed afterwards. [any thread] */
    const std::vector<styles::Layer>& compiledRhythms (MeterFamily family);

    /** The compiled rhythm of a row (clamped into the catalogue) for the meter family of a bar and beat length;
        never null. [any thread] */
    const styles::Layer* rhythmFor (int row, double barLength, double beatLength);

    /** Builds all three families now, so that no audio block is the first caller. */
    void prepareAll();
}
