/*
 * Checks how progression text becomes chord slots. parseProgression splits the text at spaces,
 * reads each numeral in one key and places the chord in a target key and mode, as a diatonic slot
 * when the scale holds that chord and as a chromatic slot otherwise. describe turns the finished
 * chain back into a line of text, so one string covers names, degrees, basses and lengths. The
 * last test calls readNumeral directly to check its position and output arguments, which the chain
 * does not reveal.
 */
#include "ChainSupport.h"

using namespace theorytest;

namespace
{
    /** Each slot as "symbol kind", where kind is "dN.T" (diatonic degree N, type T) or "cR.Q" (chromatic root
        semitone R, quality Q), with "@bars" when not one bar and "/B" for a bass semitone. */
    std::string describe (const theory::Progression& chain, int key, int mode)
    {
        juce::String text;

        for (int i = 0; i < chain.count; ++i)
        {
            const auto& slot = chain.slots[(size_t) i];
            text << (i > 0 ? " | " : "") << chain.chordName (i, key, mode) << " ";

            if (slot.chromatic)
                text << "c" << slot.rootSemi << "." << slot.quality;
            else
                text << "d" << slot.degree << "." << slot.type;

            // The bass counts semitones above the tonic, so 0 is a real bass note and the value
            // for none is -1.
            if (slot.bassSemi >= 0)
                text << "/" << slot.bassSemi;

            if (slot.bars != 1.0)
                text << "@" << slot.bars;
        }

        return text.toStdString();
    }

    // numeralKey is the key the numerals are read in; key and mode are where the slots are stored
    // and named.
    struct TextCase
    {
        const char* text;
        int numeralKey, key, mode;
        const char* slots;
    };

    // "I" read in key 0 but placed in key 2 is C, 10 semitones above D and not a chord of D major,
    // so it becomes c10.0. V in key 9 is chromatic in mode 1, whose fifth chord is minor, but
    // diatonic in mode 7. Lengths are held between 0.125 and 8 bars; text that is no number gives
    // 0.125, while infinite, overflowing or nan lengths fall back to one bar.
    const TextCase textCases[] = {
        { "I V vi IV", 0, 0, 0, "C d0.0 | G d4.0 | Am d5.0 | F d3.0" },
        { "I V/VII vi IV", 0, 0, 0, "C d0.0 | G/B d4.0/11 | Am d5.0 | F d3.0" },
        { "i iv v i", 9, 0, 0, "Am d5.0 | Dm d1.0 | Em d2.0 | Am d5.0" },
        { "i iio V i", 9, 9, 1, "Am d0.0 | Bdim d1.0 | E c7.0 | Am d0.0" },
        { "i iio V i", 9, 9, 7, "Am d0.0 | Bdim d1.0 | E d4.0 | Am d0.0" },
        { "I7 IV7 #ivo7 I/V", 0, 0, 0, "C7 c0.7 | F7 c5.7 | F#dim7 c6.10 | C/G d0.0/7" },
        { "Imaj7 iii7 IVmaj7 iv", 0, 0, 0, "Cmaj7 d0.3 | Em7 d2.3 | Fmaj7 d3.3 | Fm c5.1" },
        { "i9:4 bvi9:4", 9, 9, 1, "Am9 d0.4@4 | Fm9 c8.16@4" },
        { "V7b9", 9, 9, 7, "E7(b9) d4.4" },
        { "Isus2 IVmaj7 visus2 IVmaj7", 0, 0, 0, "Csus2 d0.1 | Fmaj7 d3.3 | Asus2 d5.1 | Fmaj7 d3.3" },
        { "I V vi IV", 0, 0, 1, "C c0.0 | G c7.0 | Am c9.1 | F c5.0" },
        { "iim7", 0, 0, 0, "D c2.0" },
        { "7", 0, 0, 0, "C7 c0.7" },
        { "bb7", 0, 0, 0, "C7 c0.7" },       // accidentals without a numeral are lost
        { "Vi", 0, 0, 0, "G d4.0" },         // mixed case: numeral V, suffix i (unknown: major)
        { ":2", 0, 0, 0, "C d0.0@2" },
        { "I:0.05 V:-3 IV:abc", 0, 0, 0, "C d0.0@0.125 | G d4.0@0.125 | F d3.0@0.125" },
        { "I:12 V:1e999 vi:inf IV:nan ii:-inf", 0, 0, 0, "C d0.0@8 | G d4.0 | Am d5.0 | F d3.0 | Dm d1.0" },
        { "I:1.5", 0, 0, 0, "C d0.0@1.5" },
        { "V/VII/IV I/xyz I/I", 0, 0, 0, "G/B d4.0/11 | C d0.0 | C d0.0" },
        { "  I   V  ", 0, 0, 0, "C d0.0 | G d4.0" },
        { "I\tV", 0, 0, 0, "C d0.0" },       // a tab stays inside its token
        { "bIII bVII iv", 0, 0, 1, "Eb d2.0 | Bb d6.0 | Fm d3.0" },
        { "I", 0, 2, 0, "C c10.0" },
        { "I/bVII", 2, 7, 5, "D/C c7.0/5" },   // the v of G Mixolydian is minor
    };
}

TEST (ProgressionText, ReadsTokensIntoDiatonicAndChromaticSlots)
{
    for (const auto& c : textCases)
    {
        SCOPED_TRACE (c.text);
        theory::Progression chain;
        theory::parseProgression (chain, juce::String::fromUTF8 (c.text), c.numeralKey, c.key, c.mode);
        EXPECT_EQ (describe (chain, c.key, c.mode), c.slots);

        for (int i = 0; i < chain.count; ++i)
        {
            // The text has no notation for these three fields, so each parsed slot must keep their
            // defaults.
            const auto& slot = chain.slots[(size_t) i];
            EXPECT_FALSE (slot.rest);
            EXPECT_EQ (slot.keyTo, -1);
            EXPECT_EQ (slot.inversion, 0);
        }
    }
}

TEST (ProgressionText, DiatonicSlotsKeepTheirRootAndQualityFields)
{
    theory::Progression chain;
    theory::parseProgression (chain, "V7b9 ii", 9, 9, 7);
    ASSERT_EQ (chain.count, 2);
    // A diatonic slot carries root 7 and quality 13 beside degree 4 and type 4. The chromatic slot
    // after it leaves degree and type at 0.
    EXPECT_EQ (chain.slots[0].toText(), "0,4,4,7,13,-1,0");
    EXPECT_EQ (chain.slots[1].toText(), "1,0,0,2,1,-1,0");  // B minor is not in A harmonic minor
}

TEST (ProgressionText, DisplayFormMarksAreNotSuffixes)
{
    theory::Progression chain;
    theory::parseProgression (chain, juce::String::fromUTF8 ("vii° viiø viio viih7"), 0, 0, 0);
    // An unknown suffix falls back to a major chord, which is why the first two read as plain B
    // and turn chromatic, while "o" and "h7" are understood.
    EXPECT_EQ (describe (chain, 0, 0), "B c11.0 | B c11.0 | Bdim d6.0 | Bm7b5 d6.3");
}

TEST (ProgressionText, EmptyTextGivesAnEmptyChainAndOverwritesTheOutput)
{
    for (auto text : { "", "   " })
    {
        theory::Progression chain;
        theory::parseProgression (chain, "I IV V", 0, 0, 0);
        // Slot 10 lies past the three parsed chords, so this shows that slots beyond the count are
        // reset as well.
        chain.slots[10] = withKeyChange (chromatic (3, 3), 1, 1);

        theory::parseProgression (chain, text, 0, 0, 0);
        EXPECT_EQ (chain.count, 0);

        for (const auto& slot : chain.slots)
            EXPECT_EQ (slot.toText(), "0,0,0,0,0,-1,0");
    }
}

TEST (ProgressionText, FortyTokensGiveTheFirstThirtyTwoSlots)
{
    const char* const scaleChords[] = { "I", "ii", "iii", "IV", "V", "vi", "viio" };
    juce::StringArray tokens;

    // Tokens past the limit are bII, which is chromatic in C major, so a chain that kept one of
    // them would fail the checks below.
    for (int i = 0; i < 40; ++i)
        tokens.add (i < 32 ? scaleChords[i % 7] : "bII");

    theory::Progression chain;
    theory::parseProgression (chain, tokens.joinIntoString (" "), 0, 0, 0);
    ASSERT_EQ (chain.count, 32);

    for (int i = 0; i < 32; ++i)
    {
        EXPECT_FALSE (chain.slots[(size_t) i].chromatic) << i;
        EXPECT_EQ (chain.slots[(size_t) i].degree, i % 7);
    }
}

TEST (ReadNumeral, ReadsAccidentalsAndTheLongestNumeral)
{
    struct Case { const char* text; int start; bool found; int position, semitones; bool upper; };
    // position moves past accidentals even when no numeral follows: "b7" fails with position 1.
    // Accidentals wrap below the tonic, so "bI" is 11, and "bbVI" is 9 - 2 = 7. A mixed-case "Vi"
    // ends after V. Start -4 acts as 0, and start 9 as the end of the text.
    const Case cases[] = {
        { "VII7", 0, true, 3, 11, true },
        { "vii", 0, true, 3, 11, false },
        { "IV", 0, true, 2, 5, true },
        { "bbVI", 0, true, 4, 7, true },
        { "#iv", 0, true, 3, 6, false },
        { "bI", 0, true, 2, 11, true },
        { "Vi", 0, true, 1, 7, true },
        { "x/V", 2, true, 3, 7, true },
        { "b7", 0, false, 1, -99, true },
        { "m", 0, false, 0, -99, true },
        { "", 0, false, 0, -99, true },
        { "II", -4, true, 2, 2, true },
        { "II", 9, false, 2, -99, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto position = c.start;
        // A value no numeral can give, so a failed read can be seen to leave the output alone.
        auto semitones = -99;
        auto upper = true;
        EXPECT_EQ (theory::readNumeral (c.text, position, semitones, upper), c.found);
        EXPECT_EQ (position, c.position);
        EXPECT_EQ (semitones, c.semitones);
        EXPECT_EQ (upper, c.upper);
    }
}
