#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace melody
{
    /** The user's own melody rhythm: one to four bars of steps (sixteenths), each starting a note of some
        length or not, with an accent and a scale degree per step. Steps count through the whole rhythm
        (bar × barSteps + step). Once reset, resized or read, the three lists hold bars × barSteps entries and
        no note runs past the end of the rhythm. A default-constructed value (empty lists) stands for no rhythm.
    */
    struct UserRhythm
    {
        static constexpr int autoDegree = 99;   // the automatic melody chooses the pitch

        juce::String name;                  // also the file name
        int bars = 1;                       // 1, 2 or 4 (1..4)
        int barSteps = 16;                  // 4..32
        std::vector<int> steps;             // length in steps of the note starting here; 0 = none
        std::vector<bool> accents;          // the note starting here is accented
        std::vector<int> degrees;           // -4..11 counted from the reference pitch, or autoDegree

        /** Replaces the whole value by the one-bar default figure with n steps per bar. */
        void reset (int stepsPerBar);

        /** Clamps bars to 1..4 and steps per bar to 4..32 and keeps the notes that still fit; old bars repeat
            when the rhythm grows.
        */
        void resize (int newBars, int stepsPerBar);

        bool operator== (const UserRhythm&) const = default;
    };

    /** Fills rhythm from its JSON text. False, with rhythm unchanged, when the text is not an object with a
        "steps" array; every other defect is repaired.
    */
    bool readRhythm (const juce::String& text, UserRhythm& rhythm);

    /** The one-line JSON text of a sized rhythm; an accent is stored as a negative length. */
    juce::String writeRhythm (const UserRhythm& rhythm);

    /** The folder of the user's rhythm files (application data, "Quorvelle", "Rhythms"). Not created. */
    juce::File rhythmsFolder();

    /** The preferred ".qvrhythm" file of a rhythm name; "Rhythm" for a blank one. Does not touch the disk. */
    juce::File rhythmPath (const juce::String& name);

    /** The existing file that holds the rhythm called name (rhythmPath or a numbered copy of it), or a file
        that does not exist.
    */
    juce::File savedRhythmFile (const juce::String& name);

    /** [message thread] Writes rhythm as its file: replaces the file holding its name, never another rhythm's
        file whose name makes the same file name. Returns the file written, or a file that does not exist.
    */
    juce::File saveRhythm (const UserRhythm& rhythm);
}
