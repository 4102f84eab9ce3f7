/*
 * Compiles the constant style sources into one shared table and maps a raw parameter value to a
 * position in it. styleIndex() takes its upper limit from that table, so it can also be the call
 * that triggers the build.
 */
#include "Style.h"
#include "StyleMeter.h"

#include <cmath>

namespace styles
{
    namespace
    {
        Style compileStyle (const StyleDef& def)
        {
            // A null meter becomes empty text, which styleMeterOf() reads as 4/4; both layers are
            // compiled with the same text.
            const auto meterText = juce::String (def.meter != nullptr ? def.meter : "");
            const auto meter = styleMeterOf (meterText);

            Style style;
            style.name = def.name;
            style.category = juce::String::fromUTF8 (def.category != nullptr ? def.category : "");
            style.categoryText = def.category != nullptr ? def.category : "";
            style.beats = barLengthOf (meter);
            style.beatUnit = beatUnitOf (meter);
            style.swung = def.swung;
            style.lengthMode = def.lengthMode;
            style.gate = def.gate;
            style.chords = compileLayer (def.chords, meterText);
            style.bass = compileLayer (def.bass, meterText);
            style.chordEnvelope = ! style.chords.stepVolumes.empty();
            return style;
        }
    }

    const std::vector<Style>& builtInStyles()
    {
        // Initialising a function-local static runs once even with concurrent callers, and the
        // const vector keeps references to its elements valid.
        static const auto styles = []
        {
            std::vector<Style> built;
            built.reserve (builtInStyleDefs().size());

            for (const auto& def : builtInStyleDefs())
                built.push_back (compileStyle (def));

            return built;
        }();

        return styles;
    }

    int styleIndex (const std::atomic<float>& styleValue) noexcept
    {
        // Loaded once, so the range checks and the cast see the same value.
        const auto value = styleValue.load();
        const auto last = (int) builtInStyles().size() - 1;

        // Compare as floats before converting: NaN and values beyond int must never reach the cast.
        if (std::isnan (value) || value < 1.0f)
            return 0;

        if (value >= (float) last)
            return last;

        return (int) value;
    }
}
