/*
 * Checks how a grid becomes a playable style. rhythmFromRows() turns a group of rows into a
 * pattern text with one token per step, and build() yields a style whose chord and bass layers
 * must match those texts once compiled. The first tests compare the texts themselves, for which
 * chordsOf() and bassOf() supply the row order, the release text and the token of a row. The last
 * test compares the compiled layers note by note and checks the fixed fields.
 */
#include "UserFileSupport.h"

namespace
{
    using userstyle::Grid;

    // The order here is the order of the notes inside a token: after "x" come rows 4, 3, 2 and 1
    // as notes 1, 2, 3 and 4, then row 5 as "3-".
    constexpr int chordGroup[] = { 0, 4, 3, 2, 1, 5 };
    constexpr int bassGroup[] = { 8, 7, 6 };

    juce::String chordToken (int row)
    {
        const char* tokens[] = { "x", "4", "3", "2", "1" };
        return row < 5 ? tokens[row] : "3-";
    }

    juce::String bassToken (int row)
    {
        return row == 8 ? "1" : row == 7 ? "1f" : "1+";
    }

    using theorytest::exampleGrid;
    using theorytest::sizedGrid;

    juce::String chordsOf (const Grid& grid)
    {
        // "x," is the text written on the step where a hit ends, unless a new hit starts there.
        return userstyle::rhythmFromRows (grid.numSteps(), grid, chordGroup, "x,", chordToken);
    }

    juce::String bassOf (const Grid& grid)
    {
        return userstyle::rhythmFromRows (grid.numSteps(), grid, bassGroup, "1,", bassToken);
    }

    juce::String tokens (std::initializer_list<const char*> list)
    {
        juce::StringArray all;

        for (const auto* token : list)
            all.add (token);

        return all.joinIntoString (" ");
    }

    // Two layers are alike when their steps hold the same notes at the same places.
    void expectSameLayer (const styles::Layer& layer, const juce::String& rhythm)
    {
        const auto expected = styles::compileLayer ({ "arpeggio", 1, 16, rhythm.toRawUTF8(), 0, false }, "4/4");
        EXPECT_EQ (layer.stepBeats, expected.stepBeats);
        EXPECT_EQ (layer.stepLengths, expected.stepLengths);
        // The sizes must agree before the loop indexes both lists, so a mismatch leaves this
        // helper at once.
        ASSERT_EQ (layer.steps.size(), expected.steps.size());

        for (size_t i = 0; i < layer.steps.size(); ++i)
        {
            ASSERT_EQ (layer.steps[i].notes.size(), expected.steps[i].notes.size()) << i;

            for (size_t n = 0; n < layer.steps[i].notes.size(); ++n)
            {
                EXPECT_EQ (layer.steps[i].notes[n].tone, expected.steps[i].notes[n].tone);
                EXPECT_EQ (layer.steps[i].notes[n].velocity, expected.steps[i].notes[n].velocity);
                EXPECT_EQ (layer.steps[i].notes[n].length, expected.steps[i].notes[n].length);
            }
        }
    }
}

TEST (UserStyleBuild, WorkedExampleGivesItsPatternTexts)
{
    const auto grid = exampleGrid();
    // A hit of 2 steps on step 0 gives "x" there and its release "x," on step 2. The soft hit on
    // step 8 is marked by the m in "xm".
    EXPECT_EQ (chordsOf (grid), tokens ({ "x", ".", "x,", ".", "x", ".", "x,", ".", "xm", ".", "x,", ".", "x", ".", "x,", "." }));
    EXPECT_EQ (bassOf (grid), tokens ({ "1", ".", ".", ".", "1,", ".", ".", ".", "1", ".", ".", ".", "1,", ".", ".", "." }));
}

TEST (UserStyleBuild, EmptyGridIsSilentInBothParts)
{
    for (int bars : { 1, 2 })
    {
        const auto grid = sizedGrid (bars);
        const auto dots = juce::StringArray::fromTokens (juce::String::repeatedString (". ", bars * 16).trim(), " ", "");
        EXPECT_EQ (chordsOf (grid), dots.joinIntoString (" "));
        EXPECT_EQ (bassOf (grid), dots.joinIntoString (" "));

        const auto style = userstyle::build (grid);
        // Silence still takes up its steps: the layer has 16 per bar, with no notes in them.
        EXPECT_EQ (style.chords.steps.size(), (size_t) bars * 16);

        for (const auto& step : style.chords.steps)
            EXPECT_TRUE (step.notes.empty());

        for (const auto& step : style.bass.steps)
            EXPECT_TRUE (step.notes.empty());
    }
}

TEST (UserStyleBuild, HitReachingTheEndReleasesAtStepZero)
{
    auto grid = sizedGrid (1);
    // 12 + 4 = 16 is the end of the pattern, so the release wraps round to step 0.
    grid.rows[6][12] = 4;
    EXPECT_TRUE (bassOf (grid).startsWith ("1, ."));
    EXPECT_TRUE (bassOf (grid).endsWith ("1+ . . ."));

    grid.rows[7][0] = 1;
    // A hit on step 0 now takes the place of the wrapped release. The "1," that follows on step 1
    // belongs to the new hit, which lasts 1 step.
    EXPECT_TRUE (bassOf (grid).startsWith ("1f 1, ."));

    auto twoBars = sizedGrid (2);
    twoBars.rows[0][31] = 1;
    EXPECT_TRUE (chordsOf (twoBars).startsWith ("x, ."));
    EXPECT_TRUE (chordsOf (twoBars).endsWith (". x"));
}

TEST (UserStyleBuild, RowsOfOneStepJoinInGroupOrderEachWithItsSoftMark)
{
    auto grid = sizedGrid (1);
    grid.rows[2][0] = 1;        // note 3
    grid.rows[4][0] = 1;        // note 1
    grid.soft[2][0] = true;
    // This hit lasts 2 steps and the others 1, which is why a release appears on step 1 and again
    // on step 2.
    grid.rows[5][0] = 2;
    grid.rows[0][0] = 1;
    grid.rows[1][0] = 1;
    grid.rows[3][0] = 1;
    grid.soft[0][0] = true;

    EXPECT_TRUE (chordsOf (grid).startsWith ("xm123m43- x, x, ."));

    auto bass = sizedGrid (1);
    bass.rows[6][3] = 2;
    bass.rows[7][3] = 2;
    bass.rows[8][3] = 1;
    bass.soft[7][3] = true;
    EXPECT_EQ (bassOf (bass), tokens ({ ".", ".", ".", "11fm1+", "1,", "1,", ".", ".", ".", ".", ".", ".", ".", ".", ".", "." }));
}

TEST (UserStyleBuild, UnsizedGridReadsAsSilent)
{
    // resize() has not been called on this grid, so the step count comes from the argument and the
    // rows must read as silent.
    const Grid unsized;
    EXPECT_EQ (chordsOf (sizedGrid (1)), userstyle::rhythmFromRows (16, unsized, chordGroup, "x,", chordToken));
}

TEST (UserStyleBuild, StyleHasTheFixedFieldsAndBothCompiledLayers)
{
    auto grid = exampleGrid();
    grid.resize (2);
    grid.name = juce::String::fromUTF8 ("Мой стиль");
    // A hit in the second bar alone makes the bars differ, so building just the first bar twice
    // would fail.
    grid.rows[4][20] = 3;

    const auto style = userstyle::build (grid);
    EXPECT_EQ (style.name, grid.name);
    EXPECT_EQ (style.category, "User");
    // categoryText is a C string, so its characters are compared and not the pointer.
    EXPECT_STREQ (style.categoryText, "User");
    EXPECT_EQ (style.beats, 4.0);
    EXPECT_EQ (style.beatUnit, 1.0);
    EXPECT_FALSE (style.swung);
    EXPECT_EQ (style.lengthMode, 0);
    EXPECT_EQ (style.gate, 1.0f);
    EXPECT_FALSE (style.chordEnvelope);
    // 16 steps share the 4 beats of a bar, so a step lasts 4 / 16 = 0.25 beats.
    EXPECT_EQ (style.chords.stepBeats, 0.25);
    expectSameLayer (style.chords, chordsOf (grid));
    expectSameLayer (style.bass, bassOf (grid));

    grid.name = {};
    EXPECT_EQ (userstyle::build (grid).name, "User");
    // Only an empty name is replaced by "User". A name of spaces is kept as it is.
    grid.name = "   ";
    EXPECT_EQ (userstyle::build (grid).name, "   ");
}
