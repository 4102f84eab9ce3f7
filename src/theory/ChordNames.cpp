/*
 * Turns chords into text, as chord symbols or Roman numerals, and lists the degrees that may
 * follow a degree. A symbol grows in a fixed buffer through append: root, suffix, then slash bass,
 * so the order of the calls is the order of the text. The suffix comes from the quality table when
 * the chord carries a row number; otherwise it is worked out from the intervals. Both numeral
 * functions share one helper and differ in the table they index and in the added 7.
 */
#include "ChordNames.h"
#include "ChordQualities.h"
#include "Modes.h"
#include "Notes.h"

#include <array>

namespace theory
{
    const char* const degreeNumerals[7] = { "I", "II", "III", "IV", "V", "VI", "VII" };

    const char* const semitoneNumerals[12] = { "I", "bII", "II", "bIII", "III", "IV", "#IV", "V", "bVI", "VI", "bVII", "VII" };

    namespace
    {
        void append (ChordSymbolText& out, const char* text) noexcept
        {
            // Stops at 23 characters so that the terminator still fits; longer text is cut without
            // notice.
            while (*text != 0 && out.length < ChordSymbolText::capacity - 1)
                out.text[out.length++] = *text++;

            out.text[out.length] = 0;
        }

        const char* noteName (int pc, int key, int mode) noexcept
        {
            return noteNames[spellsWithFlats (pc, key, mode) ? 1 : 0][pitchClass (pc)];
        }

        bool sameIntervals (const Chord& chord, int row, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                if (chord.intervals[i] != qualities[row].intervals[i])
                    return false;

            return true;
        }

        const char* triadSuffix (int third, int fifth) noexcept
        {
            if (third == 2 && fifth == 7) return "sus2";
            if (third == 5 && fifth == 7) return "sus4";
            if (third == 4 && fifth == 7) return "";
            if (third == 3 && fifth == 7) return "m";
            if (third == 3 && fifth == 6) return "dim";
            if (third == 4 && fifth == 8) return "aug";
            // Reached by a triad the list does not name, such as third 4 with fifth 6.
            return "?";
        }

        const char* seventhSuffix (int third, int fifth, int seventh) noexcept
        {
            struct Row { int third, fifth, seventh; const char* suffix; };
            static constexpr Row rows[] = {
                { 4, 7, 11, "maj7" }, { 4, 7, 10, "7" },    { 3, 7, 10, "m7" },    { 3, 6, 10, "m7b5" },
                { 3, 6, 9, "dim7" },  { 3, 7, 11, "mMaj7" }, { 4, 8, 11, "maj7#5" }, { 4, 8, 10, "7#5" },
            };

            for (const auto& row : rows)
                if (row.third == third && row.fifth == fifth && row.seventh == seventh)
                    return row.suffix;

            return "7?";
        }

        /** The suffix of a chord built from the scale, found from its intervals. */
        void appendDerivedSuffix (ChordSymbolText& out, const Chord& chord) noexcept
        {
            // These are the second and third notes by position, so third holds 2 or 5 in a sus
            // chord.
            const auto third = chord.intervals[1];
            const auto fifth = chord.intervals[2];

            if (chord.count == 7 && sameIntervals (chord, 24, 7))
                return append (out, qualities[24].suffix);

            // The numbers are rows of the quality table and must follow it if rows move. A
            // six-note chord that matches none of them is named as a seventh chord from its first
            // four notes.
            if (chord.count == 6)
                for (auto row : { 20, 21, 22, 23, 25, 26 })
                    if (sameIntervals (chord, row, 6))
                        return append (out, qualities[row].suffix);

            if (chord.count == 3)
                return append (out, triadSuffix (third, fifth));

            // Remembers where the suffix begins, so that the ninth below edits only the suffix and
            // not the root name.
            const auto start = out.length;
            append (out, seventhSuffix (third, fifth, chord.intervals[3]));

            if (chord.count != 5)
                return;

            switch (chord.intervals[4])
            {
                case 13: append (out, "(b9)"); break;
                case 15: append (out, "(#9)"); break;
                case 14:
                    // A plain ninth replaces the seventh in the name: m7 becomes m9, and maj7#5
                    // becomes maj9#5.
                    for (auto i = start; i < out.length; ++i)
                        if (out.text[i] == '7')
                            out.text[i] = '9';
                    break;
                default: break;
            }
        }

        /** Lower case for a minor third, then the augmented, diminished or half-diminished mark. */
        juce::String numeralWithMark (const Chord& chord, const char* numeral)
        {
            const auto third = chord.intervals[1];
            const auto fifth = chord.intervals[2];

            juce::String text (numeral);

            if (third == 3)
                text = text.toLowerCase();

            // The fourth note separates the two diminished marks: 0, 3, 6, 10 on degree 6 gives
            // viiø, while 0, 3, 6, 9 and the bare triad give vii°.
            if (third == 4 && fifth == 8)
                text << "+";
            else if (third == 3 && fifth == 6)
                text << (chord.count >= 4 && chord.intervals[3] == 10 ? juce::String::fromUTF8 ("ø")
                                                                       : juce::String::fromUTF8 ("°"));

            return text;
        }
    }

    ChordSymbolText chordSymbolText (const Chord& chord, int key, int mode) noexcept
    {
        ChordSymbolText out;

        // A chord with a minor third takes the flat or sharp choice of the note three semitones
        // up: for root 0 the question is asked about pitch class 3. The name printed is still that
        // of the root.
        const auto spelledBy = chord.intervals[1] == 3 ? chord.root + 3 : chord.root;
        append (out, noteNames[spellsWithFlats (spelledBy, key, mode) ? 1 : 0][pitchClass (chord.root)]);

        if (chord.quality >= 0)
            append (out, qualities[juce::jmin (chord.quality, numQualities - 1)].suffix);
        else
            appendDerivedSuffix (out, chord);

        if (chord.bass >= 0 && chord.bass != chord.root)
        {
            append (out, "/");
            append (out, noteName (chord.bass, key, mode));
        }

        return out;
    }

    juce::String chordSymbol (const Chord& chord, int key, int mode)
    {
        const auto symbol = chordSymbolText (chord, key, mode);
        return juce::String (symbol.text, (size_t) symbol.length);
    }

    juce::String romanNumeral (const Chord& chord, int degree)
    {
        return numeralWithMark (chord, degreeNumerals[wrapDegree (degree)]);
    }

    juce::String chromaticNumeral (const Chord& chord, int semitone)
    {
        auto text = numeralWithMark (chord, semitoneNumerals[pitchClass (semitone)]);

        // The ø mark already implies the minor seventh, so no 7 is added to it. Intervals 0, 4, 7,
        // 10 at semitone 7 give V7, while a major seventh of 11 adds nothing.
        const auto halfOrFullyDiminished = chord.intervals[1] == 3 && chord.intervals[2] == 6;

        if (chord.count >= 4 && chord.intervals[3] == 10 && ! halfOrFullyDiminished)
            text << "7";

        return text;
    }

    const std::vector<int>& nextDegrees (int degree)
    {
        // Built once, on the first call, because callers get a reference into it. The row is the
        // degree: 4 (V) leads to 0, 5 and 3, that is I, VI and IV.
        static const std::array<std::vector<int>, 7> table { {
            { 3, 4, 5, 1 },
            { 4, 6, 3 },
            { 5, 3, 1 },
            { 4, 0, 1 },
            { 0, 5, 3 },
            { 1, 3, 4 },
            { 0, 2 },
        } };

        return table[(size_t) wrapDegree (degree)];
    }
}
