/*
 * Checks the bass rhythm catalogue and the step layers compiled from it. A row number selects a
 * rhythm, bar and beat lengths select a meter family, and the lookup in the processor joins both
 * into a pointer to a compiled layer. The tests go from the raw table to the family choice, the
 * compiled layers and the lookup, then read single rhythms step by step.
 */
#include <engine/engine.h>
#include <theory/theory.h>

#include <gtest/gtest.h>

namespace
{
    // An unknown name gives -1, which the lookup clamps to row 0, so a misspelt name would quietly
    // test "None".
    int rowOf (const char* name)
    {
        return bass::rhythmNames().indexOf (name);
    }

    // Counts steps that sound, so a step with several notes adds 1.
    int notesOf (const styles::Layer& layer)
    {
        int steps = 0;
        for (const auto& step : layer.steps)
            steps += step.notes.empty() ? 0 : 1;

        return steps;
    }
}

TEST (BassRhythms, CatalogueHasThirtySixNamedRowsInChoiceOrder)
{
    const auto names = bass::rhythmNames();
    ASSERT_EQ (names.size(), bass::numRhythms);
    EXPECT_EQ (names[0], "None");
    EXPECT_EQ (names[7], "Tresillo");
    EXPECT_EQ (names[18], "Bass octave 3");
    EXPECT_EQ (names[35], "House octave offbeat");
    EXPECT_EQ (juce::String::fromUTF8 (bass::rhythms[0].category), juce::String::fromUTF8 ("Базовые"));
    EXPECT_EQ (juce::String::fromUTF8 (bass::rhythms[35].category), juce::String::fromUTF8 ("Хаус"));
}

TEST (BassRhythms, MeterFamiliesFollowBarAndBeat)
{
    // Lengths are in quarter notes. A bar of 3.0 is 3/4 with a beat of 1.0 but 6/8 with a beat of
    // 1.5, so the bar alone cannot decide; 7/8 (3.5 and 0.5) falls to fourFour.
    struct Case { double bar, beat; bass::MeterFamily family; };
    const Case cases[] = {
        { 4.0, 1.0, bass::MeterFamily::fourFour }, { 5.0, 1.0, bass::MeterFamily::fourFour },
        { 3.5, 0.5, bass::MeterFamily::fourFour }, { 3.0, 1.0, bass::MeterFamily::threeFour },
        { 2.0, 1.0, bass::MeterFamily::threeFour }, { 3.0, 1.5, bass::MeterFamily::sixEight },
        { 4.5, 1.5, bass::MeterFamily::sixEight }, { 6.0, 1.5, bass::MeterFamily::sixEight },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + " / " + juce::String (c.beat));
        EXPECT_EQ (bass::meterFamilyFor (c.bar, c.beat), c.family);
    }
}

TEST (BassRhythms, EveryFamilyCompilesEveryRowWithItsOverrides)
{
    for (auto family : { bass::MeterFamily::fourFour, bass::MeterFamily::threeFour, bass::MeterFamily::sixEight })
    {
        const auto& layers = bass::compiledRhythms (family);
        ASSERT_EQ ((int) layers.size(), bass::numRhythms);

        for (int row = 0; row < bass::numRhythms; ++row)
        {
            SCOPED_TRACE (bass::rhythms[row].name);
            EXPECT_EQ (layers[(size_t) row].swingOverride, bass::rhythms[row].swingMode);
            EXPECT_EQ (layers[(size_t) row].lengthModeOverride, bass::rhythms[row].legatoMode);

            if (bass::rhythms[row].bars > 0 && bass::rhythms[row].steps > 0)
            {
                // A bar counts as 4 beats here whatever the family: 1 bar in 16 steps would give
                // 0.25.
                EXPECT_DOUBLE_EQ (layers[(size_t) row].stepBeats, bass::rhythms[row].bars * 4.0 / bass::rhythms[row].steps);
            }
        }
    }

    // Compares addresses: the table must be kept between calls, because the lookup hands out
    // pointers into it.
    EXPECT_EQ (&bass::compiledRhythms (bass::MeterFamily::sixEight), &bass::compiledRhythms (bass::MeterFamily::sixEight));
}

TEST (BassRhythms, TresilloFillsHalfABarOfFourFour)
{
    // Eight steps of 0.25 make 2 beats. The hits on steps 0, 3 and 6 fall at beats 0, 0.75 and
    // 1.5.
    const auto* tresillo = ChordPlayerProcessor::bassRhythm (rowOf ("Tresillo"), 4.0, 1.0);
    ASSERT_EQ (tresillo->steps.size(), 8u);
    EXPECT_DOUBLE_EQ (tresillo->stepBeats, 0.25);
    EXPECT_EQ (notesOf (*tresillo), 3);
    EXPECT_FALSE (tresillo->steps[0].notes.empty());
    EXPECT_FALSE (tresillo->steps[3].notes.empty());
    EXPECT_FALSE (tresillo->steps[6].notes.empty());
    EXPECT_FLOAT_EQ (tresillo->steps[6].notes[0].length, 0.5f);
}

TEST (BassRhythms, LookupPicksTheFamilyAndClampsTheRow)
{
    const auto octave4 = rowOf ("Bass octave 4");
    const auto* compound = ChordPlayerProcessor::bassRhythm (octave4, 3.0, 1.5);
    EXPECT_EQ (compound, &bass::compiledRhythms (bass::MeterFamily::sixEight)[(size_t) octave4]);
    EXPECT_EQ (compound->steps.size(), 8u);
    EXPECT_DOUBLE_EQ (compound->stepBeats, 0.5);

    const auto* last = &bass::compiledRhythms (bass::MeterFamily::fourFour).back();
    // Rows outside the table clamp to the last or first layer, so the lookup gives a usable
    // pointer for them.
    EXPECT_EQ (ChordPlayerProcessor::bassRhythm (500, 4.0, 1.0), last);
    EXPECT_EQ (ChordPlayerProcessor::bassRhythm (-3, 4.0, 1.0), &bass::compiledRhythms (bass::MeterFamily::fourFour).front());
}

TEST (BassRhythms, NonePlaysNothingAndOnceHoldsOneNote)
{
    const auto* none = ChordPlayerProcessor::bassRhythm (0, 4.0, 1.0);
    EXPECT_EQ (notesOf (*none), 0);
    EXPECT_FALSE (none->once);

    EXPECT_TRUE (ChordPlayerProcessor::bassRhythm (1, 4.0, 1.0)->once);
}

TEST (BassRhythms, OctaveThreeStepsUpOnlyInItsLastBar)
{
    const auto* layer = ChordPlayerProcessor::bassRhythm (rowOf ("Bass octave 3"), 4.0, 1.0);
    ASSERT_EQ (layer->steps.size(), 64u);
    // In groups of 16 steps, 14, 46 and 62 are the same place in the first, third and fourth
    // group. Calling at (0) throws on a silent step instead of reading past an empty list.
    EXPECT_EQ (layer->steps[14].notes.at (0).scaleSteps, -1);
    EXPECT_EQ (layer->steps[46].notes.at (0).scaleSteps, -1);
    EXPECT_EQ (layer->steps[62].notes.at (0).scaleSteps, 1);
}
