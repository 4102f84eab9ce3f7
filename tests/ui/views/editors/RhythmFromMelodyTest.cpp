#include "EditorsFixture.h"

using namespace editorstest;

namespace
{
    melody::DegreeContext cMajorAt (int reference)
    {
        melody::DegreeContext context;
        for (const int pc : { 0, 2, 4, 5, 7, 9, 11 })
            context.allowed[(size_t) pc] = true;
        context.reference = reference;
        return context;
    }

    melody::Note note (double start, double length, int pitch, int velocity = 80)
    {
        return { start, length, pitch, velocity };
    }

    theory::Progression oneChord()
    {
        theory::Progression chain;
        chain.count = 1;
        chain.slots[0].bars = 4.0;
        return chain;
    }
}

TEST (RhythmFromMelody, PitchesCountScaleStepsFromTheRootAndFoldIntoTheRows)
{
    const auto context = cMajorAt (60);
    struct Case { int pitch, degree; };
    const Case cases[] {
        { 60, 0 }, { 62, 1 }, { 64, 2 }, { 72, 7 }, { 77, 10 }, { 79, 11 },
        { 81, 5 },          // 12 steps up folds an octave down
        { 84, 7 },          // 14 → 7
        { 59, -1 }, { 55, -3 }, { 53, -4 },
        { 52, 2 },          // -5 folds up an octave
        { 61, 0 },          // outside the scale: counts as the allowed pitch below it
        { 58, -2 },         // B flat counts as the A below it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitch);
        EXPECT_EQ (editors::degreeOfPitch (context, c.pitch), c.degree);
    }
}

TEST (RhythmFromMelody, NotesAreCutDroppedAndAccentedAsTheyFit)
{
    melody::UserRhythm rhythm;
    rhythm.reset (16);
    melody::Settings settings;
    settings.lowNote = 55;
    settings.highNote = 84;

    const std::vector<melody::Note> notes {
        note (0.0, 2.0, 69, 100),       // runs into the next note: cut to 2 steps
        note (0.5, 1.0, 67),
        note (0.5, 1.0, 72),            // same step as the one before: dropped
        note (2.0, 0.1, 71, 89),        // shorter than a step: one step, not accented
        note (3.75, 3.0, 72),           // cut at the end of the rhythm
        note (4.0, 1.0, 60),            // outside the one bar
        note (-0.25, 1.0, 60),
    };
    editors::drawMelodyIntoRhythm (rhythm, notes, oneChord(), settings);

    EXPECT_EQ (rhythm.steps[0], 2);
    EXPECT_TRUE (rhythm.accents[0]);
    EXPECT_EQ (rhythm.steps[2], 4);
    EXPECT_EQ (rhythm.steps[8], 1);
    EXPECT_FALSE (rhythm.accents[8]);
    EXPECT_EQ (rhythm.steps[15], 1);
    EXPECT_EQ (std::count_if (rhythm.steps.begin(), rhythm.steps.end(), [] (int v) { return v > 0; }), 4);
    for (const int s : { 0, 2, 8, 15 })
        EXPECT_NE (rhythm.degrees[(size_t) s], 99);
}

TEST (RhythmFromMelody, AnEmptyChainGivesDegreeZero)
{
    melody::UserRhythm rhythm;
    rhythm.reset (16);
    const std::vector<melody::Note> notes { note (0.0, 1.0, 79), note (1.0, 1.0, 50) };
    editors::drawMelodyIntoRhythm (rhythm, notes, theory::Progression {}, melody::Settings {});
    EXPECT_EQ (rhythm.degrees[0], 0);
    EXPECT_EQ (rhythm.degrees[4], 0);
    EXPECT_EQ (rhythm.steps[4], 4);
}

TEST (RhythmFromMelody, AShorterBarOfTheMeterLeavesItsMissingStepsEmpty)
{
    // A 16-step rhythm under 3/4: only steps 0..11 of each bar are the meter's.
    melody::UserRhythm rhythm;
    rhythm.reset (16);
    rhythm.resize (2, 16);
    melody::Settings settings;
    settings.barLength = 3.0;
    const std::vector<melody::Note> notes { note (2.75, 0.25, 60), note (3.0, 0.25, 62), note (4.0, 0.25, 64) };
    editors::drawMelodyIntoRhythm (rhythm, notes, theory::Progression {}, settings);
    EXPECT_EQ (rhythm.steps[11], 1);
    EXPECT_EQ (rhythm.steps[12], 0);
    EXPECT_EQ (rhythm.steps[16], 1);
}
