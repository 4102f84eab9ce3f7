/*
 * Turns a style grid into a playable style by way of pattern text. For each part, build lets
 * rhythmFromRows write one token per step from that part's rows, then compile turns the text into
 * a layer. The grid is only read.
 */
#include "UserStyleBuild.h"

namespace userstyle
{
    namespace
    {
        // The order here is the order of tokens within a step. The token functions give the last
        // row of each list through their default case, so a row added here needs its own case
        // there.
        constexpr int chordRows[] = { 0, 4, 3, 2, 1, 5 };
        constexpr int bassRows[] = { 8, 7, 6 };

        juce::String chordToken (int row)
        {
            switch (row)
            {
                case 0:  return "x";
                case 1:  return "4";
                case 2:  return "3";
                case 3:  return "2";
                case 4:  return "1";
                default: return "3-";
            }
        }

        juce::String bassToken (int row)
        {
            switch (row)
            {
                case 8:  return "1";
                case 7:  return "1f";
                default: return "1+";
            }
        }

        size_t index (int i) noexcept
        {
            return static_cast<size_t> (i);
        }

        // An unsized grid reads as silent where its rows are short.
        int hitAt (const Grid& grid, int row, int step) noexcept
        {
            const auto& entries = grid.rows[index (row)];
            return index (step) < entries.size() ? entries[index (step)] : 0;
        }

        bool softAt (const Grid& grid, int row, int step) noexcept
        {
            const auto& flags = grid.soft[index (row)];
            return index (step) < flags.size() && flags[index (step)];
        }

        styles::Layer compile (const juce::String& rhythm)
        {
            styles::LayerDef def;
            def.word = "arpeggio";
            def.bars = 1;
            def.steps = 16;
            // The pointer refers to the string's own memory, so rhythm must outlive the call that
            // reads def.
            def.rhythm = rhythm.toRawUTF8();
            return styles::compileLayer (def, "4/4");
        }
    }

    juce::String rhythmFromRows (int steps, const Grid& grid, std::span<const int> rowGroup,
                                 const juce::String& releaseToken,
                                 const std::function<juce::String (int row)>& rowToken)
    {
        if (steps <= 0)
            return {};

        std::vector<bool> ends (index (steps), false);

        for (const auto r : rowGroup)
            for (int i = 0; i < steps; ++i)
                if (const auto n = hitAt (grid, r, i); n > 0)
                    ends[(index (i) + index (n)) % index (steps)] = true;

        juce::StringArray tokens;

        for (int h = 0; h < steps; ++h)
        {
            juce::String token;

            for (const auto r : rowGroup)
                if (hitAt (grid, r, h) > 0)
                    token << rowToken (r) << (softAt (grid, r, h) ? "m" : "");

            // A new hit takes precedence over a release, so a step where one hit ends and another
            // starts shows only the new one.
            if (token.isEmpty())
                token = ends[index (h)] ? releaseToken : juce::String (".");

            tokens.add (token);
        }

        return tokens.joinIntoString (" ");
    }

    styles::Style build (const Grid& grid)
    {
        const auto steps = grid.numSteps();

        styles::Style style;
        style.name = grid.name.isEmpty() ? juce::String ("User") : grid.name;
        style.category = "User";
        style.categoryText = "User";
        style.beats = 4.0;
        style.beatUnit = 1.0;
        style.swung = false;
        style.lengthMode = 0;
        style.gate = 1.0f;
        style.chords = compile (rhythmFromRows (steps, grid, chordRows, "x,", chordToken));
        style.bass = compile (rhythmFromRows (steps, grid, bassRows, "1,", bassToken));
        style.chordEnvelope = false;
        return style;
    }
}
