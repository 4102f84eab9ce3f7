/*
 * Pins down the user rhythm: its default figure, resizing, its JSON text, its file path and the
 * copy kept in UserRhythmState. A rhythm is three parallel arrays of lengths, accents and degrees
 * with bars * barSteps entries, and most tests reduce it to a list of notes to compare. The writer
 * folds length and accent into one signed number, which the reader takes apart again. Text without
 * a steps array is refused and leaves the target alone, while other defects are repaired to values
 * within range.
 */
#include "UserFileSupport.h"

#include <vector>

namespace
{
    using melody::UserRhythm;

    struct Note
    {
        // step counts from the start of the rhythm, not of its bar, and length is in steps.
        int step, length, degree;
        bool accent;
    };

    // The notes (steps with a length) of a rhythm.
    std::vector<Note> notesOf (const UserRhythm& rhythm)
    {
        // Accents and degrees on steps without a length do not show up here, so tests that care
        // about them look at the arrays directly.
        std::vector<Note> notes;

        for (size_t i = 0; i < rhythm.steps.size(); ++i)
            if (rhythm.steps[i] != 0)
                notes.push_back ({ (int) i, rhythm.steps[i], rhythm.degrees[i], (bool) rhythm.accents[i] });

        return notes;
    }

    // Comparing two std::vector<Note> values needs this operator, which is found through the
    // namespace of Note.
    bool operator== (const Note& a, const Note& b)
    {
        return a.step == b.step && a.length == b.length && a.degree == b.degree && a.accent == b.accent;
    }

    void expectSized (const UserRhythm& rhythm)
    {
        // A step index must be valid in all three arrays, so their sizes are checked together.
        const auto total = (size_t) (rhythm.bars * rhythm.barSteps);
        EXPECT_EQ (rhythm.steps.size(), total);
        EXPECT_EQ (rhythm.accents.size(), total);
        EXPECT_EQ (rhythm.degrees.size(), total);
    }

    UserRhythm readOrDie (const juce::String& text)
    {
        UserRhythm rhythm;
        // A failure is recorded but does not stop the test, and the caller then gets the rhythm as
        // readRhythm left it.
        EXPECT_TRUE (melody::readRhythm (text, rhythm)) << text;
        return rhythm;
    }
}

//==============================================================================
TEST (UserRhythm, ResetWritesTheDefaultFigureForEachBarWidth)
{
    // The full figure has six notes. Narrower bars drop notes that start past the end and shorten
    // one that crosses it: with 7 steps the note on step 6 keeps 1 of its 2 steps. Widths are
    // clamped to 4 to 32, so 2 gives 4 and 40 gives 32, and the steps after the figure stay empty.
    const struct { int stepsPerBar, barSteps; std::vector<Note> notes; } cases[] = {
        { 16, 16, { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 2, 4, false }, { 8, 4, 7, false },
                    { 12, 2, 4, false }, { 14, 2, 2, false } } },
        { 12, 12, { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 2, 4, false }, { 8, 4, 7, false } } },
        { 4, 4, { { 0, 3, 0, true } } },
        { 2, 4, { { 0, 3, 0, true } } },
        { 6, 6, { { 0, 3, 0, true }, { 4, 2, 2, false } } },
        { 7, 7, { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 1, 4, false } } },
        { 14, 14, { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 2, 4, false }, { 8, 4, 7, false },
                    { 12, 2, 4, false } } },
        { 40, 32, { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 2, 4, false }, { 8, 4, 7, false },
                    { 12, 2, 4, false }, { 14, 2, 2, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stepsPerBar);
        UserRhythm rhythm;
        rhythm.name = "old";
        // Starting from four bars of 20 steps and an old name shows that reset() replaces the
        // earlier state and does not merely write over its first steps.
        rhythm.resize (4, 20);
        rhythm.reset (c.stepsPerBar);

        EXPECT_EQ (rhythm.name, "");
        EXPECT_EQ (rhythm.bars, 1);
        EXPECT_EQ (rhythm.barSteps, c.barSteps);
        expectSized (rhythm);
        EXPECT_EQ (notesOf (rhythm), c.notes);
        // Counting in the raw array also catches an accent left on a step without a note, which
        // notesOf() would hide.
        EXPECT_EQ (std::count (rhythm.accents.begin(), rhythm.accents.end(), true), 1);
    }
}

TEST (UserRhythm, ResizeRepeatsOldBarsAndCapsNotesAtTheEnd)
{
    UserRhythm one;
    one.reset (16);
    one.degrees[3] = 5;     // a degree without a note is carried along

    UserRhythm three = one;
    three.resize (3, 16);
    EXPECT_EQ (three.bars, 3);
    expectSized (three);

    // Step j of a new bar must equal step j of the old one, so the lone degree on step 3 turns up
    // again on steps 19 and 35.
    for (size_t bar = 0; bar < 3; ++bar)
        for (size_t j = 0; j < 16; ++j)
        {
            EXPECT_EQ (three.steps[bar * 16 + j], one.steps[j]);
            EXPECT_EQ (three.accents[bar * 16 + j], one.accents[j]);
            EXPECT_EQ (three.degrees[bar * 16 + j], one.degrees[j]);
        }

    UserRhythm narrow = one;
    // The note on step 8 lasts 4 steps and ends exactly at 12, so it stays whole, while those on
    // steps 12 and 14 fall away.
    narrow.resize (1, 12);
    EXPECT_EQ (narrow.barSteps, 12);
    expectSized (narrow);
    EXPECT_EQ (notesOf (narrow), (std::vector<Note> { { 0, 3, 0, true }, { 4, 2, 2, false }, { 6, 2, 4, false },
                                                      { 8, 4, 7, false } }));
}

TEST (UserRhythm, ResizeCapsNotesAtTheNewEnd)
{
    const struct { int bars, steps, at, length, newBars, newSteps, want; } cases[] = {
        { 1, 16, 10, 4, 1, 12, 2 },     // step 10 of 12 keeps the 2 steps left
        { 2, 8, 6, 10, 1, 8, 2 },       // a note reaching into a dropped bar
        { 1, 16, 3, 13, 4, 16, 13 },    // growing leaves a note that fits as it is
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at);
        UserRhythm rhythm;
        rhythm.resize (c.bars, c.steps);
        // The length is written straight into the array, so nothing has cut it before the second
        // resize() does.
        rhythm.steps[(size_t) c.at] = c.length;
        rhythm.resize (c.newBars, c.newSteps);
        // The result is the smaller of the old length and the steps left: in the second case 8 - 6
        // = 2 of the 10 remain.
        EXPECT_EQ (rhythm.steps[(size_t) c.at], c.want);
    }
}

TEST (UserRhythm, ResizeClampsCountsAndPlaysTwoBarsAlternately)
{
    // Bars are held to 1 to 4 and steps per bar to 4 to 32, one independently of the other, so {
    // 0, 2 } becomes { 1, 4 }.
    const struct { int bars, steps, wantBars, wantSteps; } clamps[] = {
        { 0, 2, 1, 4 }, { -3, 4, 1, 4 }, { 1, 5, 1, 5 }, { 4, 32, 4, 32 }, { 9, 64, 4, 32 }, { 3, 12, 3, 12 },
    };

    for (const auto& c : clamps)
    {
        SCOPED_TRACE (juce::String (c.bars) + " " + juce::String (c.steps));
        UserRhythm rhythm;
        rhythm.resize (c.bars, c.steps);
        EXPECT_EQ (rhythm.bars, c.wantBars);
        EXPECT_EQ (rhythm.barSteps, c.wantSteps);
        expectSized (rhythm);
        // Sizing a fresh rhythm adds empty steps. The default figure comes from reset() alone.
        EXPECT_TRUE (notesOf (rhythm).empty());
    }

    UserRhythm two;
    two.resize (2, 4);
    two.steps = { 1, 0, 0, 0, 2, 0, 0, 0 };
    // New bars repeat the old ones in turn, so bars 2 and 3, counted from 0, copy bars 0 and 1.
    two.resize (4, 4);
    EXPECT_EQ (two.steps, (std::vector<int> { 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0 }));
}

//==============================================================================
TEST (UserRhythm, WritesTheResetFigureExactly)
{
    UserRhythm rhythm;
    rhythm.reset (16);

    // The minus sign in -3 is the accent on a note of 3 steps. Steps without a note are written as
    // length 0, and in this figure their degree is 99.
    const juce::String expected ("{\"version\": 1, \"name\": \"\", \"bars\": 1, \"barSteps\": 16, "
                                 "\"steps\": [-3, 0, 0, 0, 2, 0, 2, 0, 4, 0, 0, 0, 2, 0, 2, 0], "
                                 "\"degrees\": [0, 99, 99, 99, 2, 99, 4, 99, 7, 99, 99, 99, 4, 99, 2, 99]}");
    EXPECT_EQ (melody::writeRhythm (rhythm), expected);
    // Python writes with the same separators, so an unchanged result shows that the text is strict
    // JSON in the expected spacing.
    EXPECT_EQ (theorytest::reserialisedByPython (expected), expected);
}

TEST (UserRhythm, WrittenTextReadsBackAndParsesElsewhere)
{
    const juce::String names[] = {
        juce::String::fromUTF8 ("Мой ритм"), "quote \" and \\ back", "line\nbreak\ttab", juce::String::fromUTF8 ("控制\x01"),
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        UserRhythm rhythm;
        rhythm.reset (12);
        // Resizing after the reset repeats the figure, so the second bar starts at step 12 with
        // notes of its own.
        rhythm.resize (2, 12);
        rhythm.name = name;
        rhythm.steps[13] = 5;
        rhythm.accents[13] = true;
        // -4 and 11 are the ends of the range to which the reader clamps degrees, so both must
        // come back unchanged.
        rhythm.degrees[13] = -4;
        rhythm.degrees[20] = 11;

        const auto text = melody::writeRhythm (rhythm);
        EXPECT_EQ (theorytest::reserialisedByPython (text), text);
        EXPECT_EQ (readOrDie (text), rhythm);
    }

    // An accent on a step without a note is not stored.
    UserRhythm stray;
    stray.reset (16);
    // The accent is stored as the sign of the length, and a length of 0 cannot carry one.
    stray.accents[1] = true;
    auto back = readOrDie (melody::writeRhythm (stray));
    EXPECT_FALSE (back.accents[1]);
    // Setting the lost accent again and comparing shows that nothing else changed on the way.
    back.accents[1] = true;
    EXPECT_EQ (back, stray);
}

//==============================================================================
TEST (UserRhythm, ReaderRefusesTextThatIsNoRhythm)
{
    // The text must be a JSON object whose "steps" is an array. A missing "steps", a number or an
    // object in its place and broken syntax are all refused.
    const char* refused[] = {
        "", "not json", "[1, 2]", "\"steps\"", "42", "{\"steps\": 3}", "{\"steps\": {}}", "{\"bars\": 2}", "{\"steps\": [1,",
    };

    for (const auto* text : refused)
    {
        SCOPED_TRACE (text);
        UserRhythm rhythm;
        // The target is filled first, so a reader that changed it before finding the fault would
        // be noticed.
        rhythm.reset (12);
        rhythm.name = "kept";
        const auto before = rhythm;
        EXPECT_FALSE (melody::readRhythm (text, rhythm));
        EXPECT_EQ (rhythm, before);
    }
}

TEST (UserRhythm, ReaderRepairsEveryOtherDefect)
{
    // Missing bars and barSteps mean 1 and 16, but a present value that gives no number, such as
    // null or "NaN", counts as 0 and is then clamped up to 1 or 4. Fractions are cut towards zero:
    // -1.5 is an accented note of 1 step and -0.5 no note. A length is limited to the steps left,
    // so -5 on step 14 of 16 becomes an accented 2. 1e300 is clamped like a long note, whereas
    // 1e999, too large for a double, gives no note.
    const struct { const char* text; int bars, barSteps; std::vector<Note> notes; } cases[] = {
        { "{\"steps\": []}", 1, 16, {} },
        { "{\"bars\": 9, \"steps\": []}", 4, 16, {} },
        { "{\"bars\": \"2\", \"steps\": []}", 2, 16, {} },
        { "{\"bars\": 2.9, \"barSteps\": 12.7, \"steps\": []}", 2, 12, {} },
        { "{\"bars\": -1e300, \"steps\": []}", 1, 16, {} },
        { "{\"bars\": 1e300, \"barSteps\": 1e300, \"steps\": []}", 4, 32, {} },
        { "{\"bars\": \"NaN\", \"barSteps\": \"nan\", \"steps\": []}", 1, 4, {} },
        { "{\"barSteps\": 2, \"steps\": []}", 1, 4, {} },
        { "{\"barSteps\": 64, \"steps\": []}", 1, 32, {} },
        { "{\"barSteps\": null, \"steps\": []}", 1, 4, {} },
        { "{\"barSteps\": [16], \"steps\": []}", 1, 4, {} },
        { "{\"barSteps\": 3000000000, \"steps\": []}", 1, 32, {} },
        { "{\"steps\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -5, 0]}", 1, 16, { { 14, 2, 99, true } } },
        { "{\"barSteps\": 4, \"steps\": [2, 0, 1, 1, 7, 7]}", 1, 4, { { 0, 2, 99, false }, { 2, 1, 99, false }, { 3, 1, 99, false } } },
        { "{\"steps\": [2.9, -1.5, -0.5]}", 1, 16, { { 0, 2, 99, false }, { 1, 1, 99, true } } },
        { "{\"barSteps\": 4, \"steps\": [1e300]}", 1, 4, { { 0, 4, 99, false } } },
        { "{\"barSteps\": 4, \"steps\": [1e999]}", 1, 4, {} },
        { "{\"barSteps\": 4, \"steps\": [\"NaN\", \"3\"]}", 1, 4, { { 1, 3, 99, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 0, 0, 0], \"degrees\": [12]}", 1, 4, { { 0, 1, 11, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 0, 0, 0], \"degrees\": [-7]}", 1, 4, { { 0, 1, -4, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 0, 0, 0], \"degrees\": [99]}", 1, 4, { { 0, 1, 99, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 0, 0, 0], \"degrees\": [98.5]}", 1, 4, { { 0, 1, 11, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 1, 1, 1], \"degrees\": [1e300, -1e300, \"NaN\", null]}", 1, 4,
          { { 0, 1, 11, false }, { 1, 1, -4, false }, { 2, 1, 0, false }, { 3, 1, 0, false } } },
        { "{\"barSteps\": 4, \"steps\": [1, 0, 0, 0], \"degrees\": 5}", 1, 4, { { 0, 1, 99, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto rhythm = readOrDie (c.text);
        EXPECT_EQ (rhythm.name, "");
        EXPECT_EQ (rhythm.bars, c.bars);
        EXPECT_EQ (rhythm.barSteps, c.barSteps);
        // Short arrays are filled up and surplus entries dropped, so the sizes depend on bars and
        // barSteps alone.
        expectSized (rhythm);
        // A degree missing from the text reads as 99, and so does a literal 99. Other values are
        // clamped to -4 to 11. The test for 99 comes before the fraction is cut, so 98.5 ends up
        // as 11.
        EXPECT_EQ (notesOf (rhythm), c.notes);
    }
}

TEST (UserRhythm, ReaderKeepsTheSignOfUnrepresentableMagnitudes)
{
    // Lengths beyond the 32-bit range clamp to it; the most negative integer has no magnitude and reads as
    // no note, accented.
    const struct { const char* value; int length; bool accent; } cases[] = {
        { "-2147483648", 0, true }, { "-1e300", 0, true }, { "-2147483647", 4, true }, { "2147483648", 4, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        const auto rhythm = readOrDie (juce::String ("{\"barSteps\": 4, \"steps\": [") + c.value + "]}");
        // -2147483647 still has a magnitude that fits in 32 bits, so it is handled as a long note
        // and cut to the 4 steps of the bar.
        EXPECT_EQ (rhythm.steps[0], c.length);
        EXPECT_EQ ((bool) rhythm.accents[0], c.accent);
    }
}

TEST (UserRhythm, ReaderTakesTheNameAsText)
{
    EXPECT_EQ (readOrDie (juce::String::fromUTF8 ("{\"name\": \"Ритм \\u0031\", \"steps\": []}")).name,
               juce::String::fromUTF8 ("Ритм 1"));
    EXPECT_EQ (readOrDie ("{\"name\": 12, \"steps\": []}").name, "12");
}

//==============================================================================
TEST (UserRhythm, PathsUseTheLegalisedNameInTheRhythmsFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Quorvelle").getChildFile ("Rhythms");
    EXPECT_EQ (melody::rhythmsFolder(), folder);
    // Asking for the path must not create the folder. This test does not use UserFolders, so it
    // relies on no rhythms folder being left from elsewhere.
    EXPECT_FALSE (folder.exists());

    // Forbidden characters go first and the ends are trimmed afterwards, so " / a ? " becomes "a".
    // A name with nothing left falls back to "Rhythm".
    const struct { juce::String name; juce::String file; } cases[] = {
        { " a/b:c ", "abc.qvrhythm" },
        { "", "Rhythm.qvrhythm" },
        { "   ", "Rhythm.qvrhythm" },
        { "///", "Rhythm.qvrhythm" },
        { " / a ? ", "a.qvrhythm" },
        { juce::String::fromUTF8 ("Вальс"), juce::String::fromUTF8 ("Вальс.qvrhythm") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (melody::rhythmPath (c.name), folder.getChildFile (c.file));
    }
}

TEST (UserRhythm, ProcessorCopyIsMarkedInUseAfterItIsCopiedIn)
{
    melody::UserRhythmState state;
    EXPECT_FALSE (state.userRhythmActive.load());
    EXPECT_EQ (state.copy(), UserRhythm {});

    UserRhythm rhythm;
    rhythm.reset (12);
    rhythm.name = "mine";
    state.use (rhythm);
    EXPECT_TRUE (state.userRhythmActive.load());
    EXPECT_EQ (state.copy(), rhythm);

    // Clearing the flag leaves the stored rhythm in place, so copy() still returns it.
    state.userRhythmActive = false;
    EXPECT_EQ (state.copy(), rhythm);
}
