#pragma once

#include "Layer.h"

#include <atomic>
#include <span>
#include <vector>

namespace styles
{
    /** The constant source of one built-in style. */
    struct StyleDef
    {
        const char* name;       // ASCII display name
        const char* category;   // UTF-8 Russian source text, localised when shown
        const char* meter;      // "4/4", "3/4" or "6/8"
        bool swung;
        int lengthMode;
        float gate;
        LayerDef chords;
        LayerDef bass;
    };

    /** An accompaniment style with its compiled chord and bass layers. */
    struct Style
    {
        juce::String name;
        juce::String category;              // adjacent styles of one category share a picker heading
        const char* categoryText = "";      // the category literal, for localising that heading
        double beats = 4.0;                 // bar length in quarter notes of the style's own meter
        double beatUnit = 1.0;              // pulse length in quarter notes (1.5 for 6/8)
        bool swung = false;                 // always played with full swing
        int lengthMode = 0;                 // 0 gated, 1 to the chord change, 2 to the end of the two-beat span
        float gate = 1.0f;                  // sounding fraction of a step in length mode 0
        Layer chords;
        Layer bass;
        bool chordEnvelope = false;         // the chord layer's step volumes shape the chord part
    };

    /** The 62 built-in style sources, in catalogue order. */
    std::span<const StyleDef> builtInStyleDefs() noexcept;

    /** [any thread] The 62 compiled built-in styles in catalogue order; the position is the style index.
        Built on the first call (other callers wait), never changed afterwards.
    */
    const std::vector<Style>& builtInStyles();

    /** [any thread] The style index that a raw "style" parameter value selects, within 0 .. count - 1:
        truncated toward zero, negatives and NaN give 0, values past the table give the last style.
        Builds the catalogue if needed; no allocation once it exists.
    */
    int styleIndex (const std::atomic<float>& styleValue) noexcept;
}
