/*
 * Chooses between sharp and flat note names by relating a key and mode to the parent major key,
 * whose signature sets the spelling.
 */
#include "Notes.h"
#include "Modes.h"

namespace theory
{
    const char* const noteNames[2][12] = {
        { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" },
        { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" },
    };

    bool isFlatMajorKey (int parentMajorKey) noexcept
    {
        switch (pitchClass (parentMajorKey))
        {
            case 1: case 3: case 5: case 8: case 10: return true;
            default: return false;
        }
    }

    bool spellsWithFlats (int pc, int key, int mode) noexcept
    {
        const auto& m = modeAt (mode);
        const auto tonic = pitchClass (key);
        const auto note = pitchClass (pc);
        const auto parent = pitchClass (tonic - m.parentOffset);

        for (auto step : m.scale)
            if (pitchClass (tonic + step) == note)
                return isFlatMajorKey (parent);

        // Counts the fifths up from the parent tonic to a note outside the scale. Beyond six the
        // flat side is nearer, and at six the parent key decides. In C major, B flat gives 70 mod
        // 12 = 10 and takes a flat, while class 6 gives 6 and is spelled F#.
        const auto fifths = pitchClass (7 * (note - parent));

        if (fifths == 6)
            return isFlatMajorKey (parent);

        return fifths > 6;
    }

    juce::String keyName (int key, int mode)
    {
        static constexpr const char* suffixes[numModes] = { "", "m", " dor", " phr", " lyd", " mix", " loc", " harm", " mel" };

        const auto m = clampMode (mode);
        const auto tonic = pitchClass (key);
        const auto flats = isFlatMajorKey (tonic - modes[m].parentOffset);

        return juce::String (noteNames[flats ? 1 : 0][tonic]) + suffixes[m];
    }
}
