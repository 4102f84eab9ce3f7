/*
 * Checks which notes a pattern layer or a bass rhythm puts into a window of beats, and their
 * start, end and pitch. A Pass joins a chord chain with a style compiled from a short rhythm
 * string, builds the context from them, and then runs patternPass over one layer and one window at
 * a time. The generator state stays in the Pass from run to run, while each run fills its own
 * sink, so successive calls act like successive blocks. Changes to the context, such as swing or
 * bar length, have to come before the run that should see them.
 */
#include "GenerationSupport.h"

#include <gtest/gtest.h>

using namespace generationsupport;

namespace
{
    /** A style whose chord layer is a pattern of the notation and whose bass is silent. */
    styles::Style styleWith (const char* chordRhythm, int bars, int steps, int lengthMode = 0, bool swung = false)
    {
        styles::Style style;
        style.lengthMode = lengthMode;
        style.swung = swung;
        // The steps are spread over all the bars: 1 bar with 8 steps and 2 bars with 16 both make
        // eighths. The layer is compiled for 4/4 even when a test later shortens the bar in the
        // context.
        style.chords = styles::compileLayer ({ "arpeggio", bars, steps, chordRhythm, 0, false }, "4/4");
        style.bass = styles::compileLayer ({ "none", 0, 0, "", 0, false }, "4/4");
        return style;
    }

    struct Pass
    {
        theory::Progression chain;
        styles::Style style;
        PatternContext context;
        GeneratorState state;

        Pass (theory::Progression c, styles::Style s) : chain (c), style (std::move (s))
        {
            // contextFor gets the address of the member, not of the parameter s, which has been
            // moved from and ends with this constructor.
            context = contextFor (chain, &style);
        }

        // The window is in beats and leaves out its end: 0.0 to 12.0 over a chain of 12 beats does
        // not strike the repeat at 12.0. The layer need not belong to the style, so a bass rhythm
        // can be run here too, with index 1.
        CaptureSink run (const styles::Layer& layer, int layerIndex, double from, double to, bool restart = false)
        {
            CaptureSink sink;
            patternPass (state, context, layer, layerIndex, from, to, restart, sink);
            return sink;
        }

        CaptureSink chords (double from, double to, bool restart = false) { return run (style.chords, 0, from, to, restart); }
    };

    std::vector<double> barTimes (std::initializer_list<double> times) { return times; }

    // The size check leaves only this helper, not the calling test; it keeps the loop from reading
    // past the shorter list. The tolerance lets tests write 0.667 for two thirds.
    void expectTimes (const std::vector<double>& actual, const std::vector<double>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-3) << "step " << i;
    }
}

TEST (PatternPass, HalfBarPatternRepeatsTwicePerBar)
{
    // Eight steps to the bar make a step half a beat, so the four written steps cover two beats
    // and then repeat. The digits count chord tones from the lowest: 1 is 60 and 3 is 67.
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("1 . 3 .", 1, 8));
    const auto sink = pass.chords (0.0, 4.0);

    expectTimes (sink.starts(), barTimes ({ 0.0, 1.0, 2.0, 3.0 }));
    EXPECT_EQ (sink.pitchesAt (0.0), std::vector<int> { 60 });
    EXPECT_EQ (sink.pitchesAt (1.0), std::vector<int> { 67 });
    EXPECT_EQ (sink.pitchesAt (2.0), std::vector<int> { 60 });
    EXPECT_EQ (sink.pitchesAt (3.0), std::vector<int> { 67 });

    // Gated: the note lasts to the next step with notes, less 0.01.
    EXPECT_NEAR (sink.notes[0].end, 0.99, 1.0e-9);
}

TEST (PatternPass, SwingMovesTheOffBeatEighthsToTheTriplet)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("1 1 1 1 1 1 1 1", 1, 8));
    // Full swing delays each off-beat eighth by a sixth of a beat, from 0.5 to 0.667; the steps on
    // the beat stay where they are.
    pass.context.swing = 1.0f;
    expectTimes (pass.chords (0.0, 4.0).starts(), barTimes ({ 0.0, 0.667, 1.0, 1.667, 2.0, 2.667, 3.0, 3.667 }));

    // Straight timing wins over the swing, which is still 1.0 here.
    pass.context.straightTiming = true;
    expectTimes (pass.chords (0.0, 4.0).starts(), barTimes ({ 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5 }));
}

TEST (PatternPass, SwungStepJustBeforeTheWindowIsCaught)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("1 1 1 1 1 1 1 1", 1, 8));
    pass.context.swing = 1.0f;
    // The step of 3.5 sounds at 3.667, in the next block's window.
    expectTimes (pass.chords (3.6, 3.7).starts(), barTimes ({ 3.667 }));
    // The written place of the step, 3.5, lies in this window, but a step belongs to the window in
    // which it sounds. Otherwise two neighbouring blocks could both play it.
    EXPECT_TRUE (pass.chords (3.5, 3.6).notes.empty());
}

TEST (PatternPass, TwoBarPatternAlternatesItsHalvesButRestartsEveryBarInThreeFour)
{
    const auto rhythm = "1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2";
    // The slot lasts four bars, so a change of pitch can only come from the pattern. The first
    // eight steps play 60 and the next eight 64; beat 8.5 is in the third bar, where the first
    // half is back.
    Pass fourFour (chainOf ({ diatonicSlot (0, 4.0) }), styleWith (rhythm, 2, 16));
    const auto played = fourFour.chords (0.0, 12.0);
    EXPECT_EQ (played.pitchesAt (0.0), std::vector<int> { 60 });
    EXPECT_EQ (played.pitchesAt (4.0), std::vector<int> { 64 });
    EXPECT_EQ (played.pitchesAt (8.5), std::vector<int> { 60 });

    Pass threeFour (chainOf ({ diatonicSlot (0, 4.0) }), styleWith (rhythm, 2, 16));
    // A bar of three beats has room for six of the half-beat steps. Three bars give 18 notes, and
    // the second half of the pattern, with its 64, is never reached.
    threeFour.context.barLength = 3.0;
    const auto cut = threeFour.chords (0.0, 9.0);
    EXPECT_EQ (cut.starts().size(), 18u);
    for (const auto& note : cut.notes)
        EXPECT_EQ (note.pitch, 60) << note.start;
}

TEST (PatternPass, AnticipationInTheLastBeatPlaysTheNextChord)
{
    // The marked step is the seventh, at beat 3.0, in the last beat of a slot of four beats.
    Pass pass (chainOf ({ diatonicSlot (0), diatonicSlot (3) }), styleWith ("x . . . . . @x .", 1, 8));
    const auto sink = pass.chords (0.0, 8.0);
    // "x" asks for four voices: a triad gets its lowest tone again an octave up.
    EXPECT_EQ (sink.pitchesAt (0.0), (std::vector<int> { 60, 64, 67, 72 }));
    EXPECT_EQ (sink.pitchesAt (3.0), (std::vector<int> { 53, 57, 60, 65 }));
    EXPECT_EQ (sink.pitchesAt (4.0), (std::vector<int> { 53, 57, 60, 65 }));
    // From the last slot it anticipates the first one of the next pass.
    EXPECT_EQ (sink.pitchesAt (7.0), (std::vector<int> { 60, 64, 67, 72 }));

    auto withRest = chainOf ({ diatonicSlot (0), diatonicSlot (3) });
    withRest.slots[1].rest = true;
    Pass resting (withRest, styleWith ("x . . . . . @x .", 1, 8));
    const auto held = resting.chords (0.0, 8.0);
    // A rest has no chord to anticipate, so the marked step keeps the chord of its own slot.
    EXPECT_EQ (held.pitchesAt (3.0), (std::vector<int> { 60, 64, 67, 72 }));
    EXPECT_TRUE (held.pitchesAt (4.0).empty());
}

TEST (PatternPass, HashStrikesTheChordOnTheSlotsFirstStep)
{
    // The slot lasts eight beats, so the pattern starts again at 4.0 inside it. Only beat 0.0 gets
    // the chord, which shows that the mark follows the slot and not the pattern. The step's own 60
    // is added to the chord and therefore appears twice.
    Pass every (chainOf ({ diatonicSlot (0, 2.0) }), styleWith ("1# 1# 1# 1#", 1, 4));
    const auto a = every.chords (0.0, 8.0);
    EXPECT_EQ (a.pitchesAt (0.0), (std::vector<int> { 60, 64, 67, 72, 60 }));
    for (double t = 1.0; t < 8.0; t += 1.0)
        EXPECT_EQ (a.pitchesAt (t), std::vector<int> { 60 }) << t;

    // With f the step plays 67 from the second step on, and the slot's first step has the chord
    // alone, without a second 67.
    Pass later (chainOf ({ diatonicSlot (0, 2.0) }), styleWith ("1f# 1f# 1f# 1f#", 1, 4));
    const auto b = later.chords (0.0, 8.0);
    EXPECT_EQ (b.pitchesAt (0.0), (std::vector<int> { 60, 64, 67, 72 }));
    for (double t = 1.0; t < 8.0; t += 1.0)
        EXPECT_EQ (b.pitchesAt (t), std::vector<int> { 67 }) << t;
}

TEST (PatternPass, QuestionMarkPlaysOnlyInTheSlotsLastBeat)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("1? 1? 1? 1?", 1, 4));
    expectTimes (pass.chords (0.0, 4.0).starts(), barTimes ({ 3.0 }));
}

TEST (PatternPass, LengthModes)
{
    struct Case
    {
        const char* what;
        const char* rhythm;
        int lengthMode;
        double end;
    };

    // Each end is traced from a strike at 0.0. With "!" the next strike is at 1.0, and half of
    // that less 0.01 is 0.49. Mode 1 runs past the strike at 1.0 to the slot's end at 4.0. Mode 2
    // ignores the strike at 1.5 and stops at the line at 2.0. The s gives a single step the length
    // of mode 1 while the style stays in mode 0.
    const Case cases[] = {
        { "gated to the next step", "1 . . . . . . .", 0, 3.99 },
        { "half length", "1! . 1 . . . . .", 0, 0.49 },
        { "to the end of the slot", "1 . 1 . . . . .", 1, 3.99 },
        { "to the next two-beat line", "1 . . 1 . . . .", 2, 1.99 },
        { "held with s", "1s . 1 . . . . .", 0, 3.99 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Pass pass (chainOf ({ diatonicSlot (0) }), styleWith (c.rhythm, 1, 8, c.lengthMode));
        // The short window holds the first strike only, yet the note already carries its full end,
        // far beyond the window.
        const auto sink = pass.chords (0.0, 0.1);
        ASSERT_EQ (sink.notes.size(), 1u);
        EXPECT_NEAR (sink.notes[0].end, c.end, 1.0e-9);
    }
}

TEST (PatternPass, OnceLayerStrikesEachSlotAndAChordUnderWayAfterAJump)
{
    styles::Style style;
    style.chords = styles::compileLayer ({ "once", 0, 0, "", 0, false }, "4/4");
    style.bass = styles::compileLayer ({ "once", 0, 0, "", 0, false }, "4/4");
    Pass pass (chainOf ({ diatonicSlot (0), diatonicSlot (5, 2.0) }), std::move (style));

    const auto played = pass.chords (0.0, 12.0);
    expectTimes (played.starts(), barTimes ({ 0.0, 4.0 }));
    // The second slot runs from 4.0 to 12.0, and its note fills it completely, without the gap of
    // 0.01 that gated steps leave.
    EXPECT_NEAR (played.notes.back().end, 12.0, 1.0e-9);

    // A jump into the middle of the second slot strikes it at the window start only on a restart.
    EXPECT_TRUE (pass.chords (6.0, 6.1).notes.empty());
    const auto jumped = pass.chords (6.0, 6.1, true);
    expectTimes (jumped.starts(), barTimes ({ 6.0 }));
    EXPECT_EQ (jumped.pitchesAt (6.0), (std::vector<int> { 57, 60, 64 }));

    // Beat 12.0 is the end of the chain, so the first slot comes round again and the bass plays
    // its root, 36.
    const auto bass = pass.run (pass.style.bass, 1, 12.0, 12.1);
    EXPECT_EQ (bass.pitchesAt (12.0), std::vector<int> { 36 });
}

TEST (PatternPass, PatternLayerWaitsForItsNextStepAfterAJump)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("1 . . . 1 . . .", 1, 8));
    // Unlike a "once" layer, a pattern is not struck at the window start even on a restart; its
    // next step is at 2.0.
    EXPECT_TRUE (pass.chords (1.0, 1.1, true).notes.empty());
    expectTimes (pass.chords (1.1, 2.1).starts(), barTimes ({ 2.0 }));
}

//==============================================================================
TEST (BassRhythmPlayback, TresilloStrikesThreeTimesPerHalfBar)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("x", 1, 4));
    const auto* tresillo = ChordPlayerProcessor::bassRhythm (7, 4.0, 1.0);
    pass.context.bassRhythm = tresillo;

    const auto sink = pass.run (*tresillo, 1, 0.0, 4.0);
    // The strokes are 3, 3 and 2 sixteenths apart, which fills two beats, so the figure starts
    // again at 2.0.
    expectTimes (sink.starts(), barTimes ({ 0.0, 0.75, 1.5, 2.0, 2.75, 3.5 }));
    EXPECT_EQ (sink.pitchesAt (0.0), (std::vector<int> { 36, 43 }));
    // The third stroke is half length.
    EXPECT_NEAR (sink.notes[4].end - sink.notes[4].start, 0.24, 1.0e-9);
}

TEST (BassRhythmPlayback, RhythmsPastTheTablePlayTheLastRowAndNoneIsSilent)
{
    // The addresses are compared, so an index past the end has to return the very same layer as
    // row 35.
    EXPECT_EQ (ChordPlayerProcessor::bassRhythm (1000, 4.0, 1.0), ChordPlayerProcessor::bassRhythm (35, 4.0, 1.0));

    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("x", 1, 4));
    EXPECT_TRUE (pass.run (*ChordPlayerProcessor::bassRhythm (0, 4.0, 1.0), 1, 0.0, 8.0).notes.empty());

    const auto once = pass.run (*ChordPlayerProcessor::bassRhythm (1, 4.0, 1.0), 1, 0.0, 8.0);
    expectTimes (once.starts(), barTimes ({ 0.0, 4.0 }));
    EXPECT_NEAR (once.notes[0].end, 4.0, 1.0e-9);
}

TEST (BassRhythmPlayback, SixEightPlaysTheFirstSixSteps)
{
    Pass pass (chainOf ({ diatonicSlot (0) }), styleWith ("x", 1, 4));
    // Lengths are in quarter notes: a 6/8 bar is 3.0 and its dotted beat 1.5, which leaves room
    // for six eighths.
    pass.context.barLength = 3.0;
    pass.context.beatLength = 1.5;
    const auto* octaves = ChordPlayerProcessor::bassRhythm (19, 3.0, 1.5);
    const auto sink = pass.run (*octaves, 1, 0.0, 3.0);
    expectTimes (sink.starts(), barTimes ({ 0.0, 0.5, 1.0, 1.5, 2.0, 2.5 }));
    EXPECT_EQ (sink.pitchesAt (0.5), std::vector<int> { 48 });
}
