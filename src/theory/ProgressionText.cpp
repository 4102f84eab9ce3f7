/*
 * Turns a line of Roman numerals into chain slots. parseProgression() cuts the text at spaces and
 * hands each non-empty piece to readToken(), which strips the length, then the bass, lets
 * readNumeral() consume the numeral and looks up the remainder as a quality suffix. Roots are
 * first resolved against numeralKey and then stored relative to key, so a line written in one key
 * can be held in another. Parts that cannot be read fall back to defaults instead of stopping the
 * parse.
 */
#include "ProgressionText.h"
#include "ChordQualities.h"
#include "Modes.h"
#include "Notes.h"

#include <cmath>
#include <cstring>

namespace theory
{
    const NumeralReading numeralReadings[7] = {
        { "VII", 11 }, { "III", 4 }, { "IV", 5 }, { "VI", 9 }, { "II", 2 }, { "V", 7 }, { "I", 0 },
    };

    namespace
    {
        constexpr double minimumBars = 0.125;
        constexpr double maximumBars = 8.0;
        constexpr double defaultBars = 1.0;

        struct SuffixReading
        {
            const char* suffix;
            int upper;
            int lower;
        };

        // Quality rows by suffix, one for an upper-case and one for a lower-case numeral: "7" is
        // row 7 after V and row 8 after v. Whole suffixes are compared, so unlike the numerals the
        // entries may stand in any order.
        constexpr SuffixReading suffixReadings[] = {
            { "",        0,  1 },  { "7",     7,  8 },  { "maj7",  6,  17 }, { "9",       15, 16 },
            { "maj9",    14, 18 }, { "6",     19, 19 }, { "69",    12, 12 }, { "sus2",    4,  4 },
            { "sus4",    5,  5 },  { "7sus4", 11, 11 }, { "o",     2,  2 },  { "o7",      10, 10 },
            { "h7",      9,  9 },  { "+",     3,  3 },  { "7b9",   13, 13 }, { "11",      20, 21 },
            { "13",      22, 24 }, { "maj13", 23, 23 }, { "7#11",  25, 25 }, { "maj7#11", 26, 26 },
        };

        int suffixQuality (const juce::String& suffix, bool upperCase)
        {
            for (const auto& reading : suffixReadings)
                if (suffix == reading.suffix)
                    return upperCase ? reading.upper : reading.lower;

            // An unknown suffix gives row 0 whatever the case, so "iix" gets the same quality as
            // "II".
            return 0;
        }

        /** True when the text from ptr starts with the ASCII numeral, in upper or (when lower) lower case. */
        bool startsWithNumeral (juce::CharPointer_UTF8 ptr, const char* numeral, bool lower)
        {
            for (; *numeral != 0; ++numeral, ++ptr)
            {
                const auto wanted = lower ? juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) *numeral)
                                          : (juce::juce_wchar) *numeral;

                // The terminating zero of a shorter text differs from every numeral letter, so the
                // loop stops there and never reads past the end.
                if (*ptr != wanted)
                    return false;
            }

            return true;
        }

        /** A length part as the slot's length in bars: 0.125..8, the default for a non-finite number. */
        double readBars (const juce::String& text)
        {
            const auto value = text.getDoubleValue();

            // Tested before the clamp, because jlimit only compares and would let NaN through. A
            // length without digits, as in "I:", reads as 0 and ends up at 0.125.
            if (! std::isfinite (value))
                return defaultBars;

            return juce::jlimit (minimumBars, maximumBars, value);
        }

        Slot readToken (juce::String token, int numeralKey, int key, int mode)
        {
            Slot slot;

            // The length comes off before the bass: in "V/VII:2" it would otherwise stay on the
            // bass part and be lost.
            if (const auto colon = token.indexOfChar (':'); colon >= 0)
            {
                slot.bars = readBars (token.substring (colon + 1));
                token = token.substring (0, colon);
            }

            juce::String bassPart;

            if (const auto slash = token.indexOfChar ('/'); slash >= 0)
            {
                bassPart = token.substring (slash + 1);
                token = token.substring (0, slash);
            }

            int position = 0;
            int rootSemitones = 0;
            bool upperCase = true;
            // The result is ignored on purpose of the defaults above: without a numeral the root
            // stays at 0 semitones in upper case, so "7" reads like "I7".
            readNumeral (token, position, rootSemitones, upperCase);

            const auto quality = suffixQuality (token.substring (position), upperCase);
            const auto root = pitchClass (rootSemitones + numeralKey);

            int bassPosition = 0;
            int bassSemitones = 0;
            bool bassUpper = true;

            // A bass that is unreadable or equal to the root leaves bassSemi at -1. With
            // numeralKey 7 and key 0, "V/VII" gives root 7 + 7 = 14, so 2, and bass 11 + 7 = 18,
            // so 6.
            if (bassPart.isNotEmpty() && readNumeral (bassPart, bassPosition, bassSemitones, bassUpper)
                && pitchClass (bassSemitones) != pitchClass (rootSemitones))
                slot.bassSemi = pitchClass (bassSemitones + numeralKey - key);

            // Root and quality are stored even when the chord turns out to be diatonic and
            // chromatic is false.
            slot.rootSemi = pitchClass (root - key);
            slot.quality = quality;
            slot.chromatic = ! findDiatonic (qualityChord (root, quality), key, mode, slot.degree, slot.type);

            return slot;
        }
    }

    bool readNumeral (const juce::String& text, int& position, int& semitones, bool& upperCase)
    {
        const auto length = text.length();
        // Keeps the pointer advance below inside the text when a caller passes a position out of
        // range.
        position = juce::jlimit (0, length, position);

        auto ptr = text.getCharPointer() + position;
        int accidentals = 0;

        for (; position < length && (*ptr == 'b' || *ptr == '#'); ++ptr, ++position)
            accidentals += *ptr == 'b' ? -1 : 1;

        for (const auto& reading : numeralReadings)
        {
            const auto upper = startsWithNumeral (ptr, reading.numeral, false);

            if (upper || startsWithNumeral (ptr, reading.numeral, true))
            {
                upperCase = upper;
                // "bVI" gives -1 + 9 = 8; "bI" gives -1, which wraps to 11.
                semitones = pitchClass (accidentals + reading.semitones);
                position += (int) std::strlen (reading.numeral);
                return true;
            }
        }

        return false;
    }

    void parseProgression (Progression& out, const juce::String& text, int numeralKey, int key, int mode)
    {
        out = Progression {};

        const auto tonic = pitchClass (key);
        const auto m = clampMode (mode);

        // A run of spaces gives end == start and makes no slot. In "I  V" (length 4) start takes
        // the values 0, 2, 3 and 5, and 5 ends the loop.
        for (int start = 0; start <= text.length();)
        {
            auto end = text.indexOfChar (start, ' ');

            if (end < 0)
                end = text.length();

            if (end > start)
            {
                const auto slot = readToken (text.substring (start, end), numeralKey, tonic, m);

                // Tokens after the 32nd are still read but dropped, which keeps the array index in
                // range.
                if (out.count < Progression::capacity)
                    out.slots[(size_t) out.count++] = slot;
            }

            start = end + 1;
        }
    }
}
