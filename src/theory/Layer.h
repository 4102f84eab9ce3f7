#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace styles
{
    /** The source of one accompaniment layer: a pattern word, an optional step grid and a rhythm text. */
    struct LayerDef
    {
        const char* word = nullptr;     // a canned word ("once", "beat", ...) or any other word for `rhythm`; null = ""
        int bars = 0;                   // with `steps`: a step lasts bars / steps of a bar, when both are above 0
        int steps = 0;
        const char* rhythm = nullptr;   // space-separated step tokens; null = ""
        int voices = 0;                 // voices of a chord-part note group; 0 = derived from the pattern
        bool descending = false;        // chord-part tones count from the top voice down
    };

    /** One note of a step: which chord tone sounds and how. */
    struct StepNote
    {
        int tone = 0;               // chord tone from 0 ("1"); -1 for "0"; -2 - v for a "-" before the tone
        bool wholeChord = false;    // "x", or "*" after a digit: the note group from `tone` up
        int octave = 0;             // "+" / "-"
        int semitones = 0;          // "/" / "\"
        int scaleSteps = 0;         // ">" / "<"
        bool addFifth = false;      // "f"
        bool addThird = false;      // "t"
        bool below = false;         // "&": the added fifth or third goes below
        float velocity = 1.0f;      // "m" 0.75
        float length = 1.0f;        // "!" 0.5, "'" 0.1, "," 0 (silent, but still ends earlier notes)
        bool sustain = false;       // "s": holds to the chord change
        int condition = 0;          // 0 always, 1 on a chord start, 2 off a chord start, 3 in the chord's last beat
        float delay = 0.0f;         // in steps, an eighth of a step per "_"
        int chordVariant = 0;       // "S2" 1, "S4" 2, "T" 3
    };

    /** One step of a layer; a step without notes is a rest. */
    struct Step
    {
        std::vector<StepNote> notes;
        bool push = false;          // "@" or "^": may anticipate the next chord
        float volume = -1.0f;       // "(volume=...)", -1 when not given
    };

    /** A compiled pattern, ready for the player. Moved into place, never copied. */
    struct Layer
    {
        Layer() = default;
        Layer (Layer&&) noexcept = default;
        Layer& operator= (Layer&&) noexcept = default;
        Layer (const Layer&) = delete;
        Layer& operator= (const Layer&) = delete;
        ~Layer() = default;

        double stepBeats = 0.5;             // quarter notes per step
        std::vector<Step> steps;
        std::vector<int> stepLengths;       // per step, steps until the next step with notes (cyclic)
        std::vector<float> stepVolumes;     // empty, or one gain per step
        bool once = false;                  // one held note group per chord; `steps` unused
        bool descending = false;
        int voices = 0;
        int swingOverride = -1;             // -1 = as the style; 1 = swung; other = not swung
        int lengthModeOverride = -1;        // -1 = as the style; else this layer's length mode
    };

    /** Compiles a layer's notation for a meter ("4/4", "3/4" or "6/8"; other texts count as "4/4").
        Never fails: characters that mean nothing are skipped. Allocates; not for the audio thread.
    */
    Layer compileLayer (const LayerDef& def, const juce::String& meter);
}
