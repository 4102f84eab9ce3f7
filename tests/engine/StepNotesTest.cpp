/*
 * Checks how a step specification, a chord voicing and a context turn into notes, and what the
 * sinks do with those notes. Most tests go through StepRun, which owns the chain, context and
 * random state, calls stepNotes and reads the result back from a CaptureSink. The random state is
 * carried from call to call, so tests that compare seeds also pin how many numbers each path
 * draws. Later tests feed the list and export sinks by hand and check the chord scale masks that
 * scale steps rely on.
 */
#include "GenerationSupport.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace generationsupport;

namespace
{
    /** Runs the step notes of one specification on a voicing and collects the pitches. */
    struct StepRun
    {
        // Members are initialised in declaration order, and the context is built from the chain,
        // so the chain has to stay above it.
        theory::Progression chain = chainOf ({ diatonicSlot (0) });
        PatternContext context = contextFor (chain);
        GeneratorState state;

        std::vector<int> pitches (const styles::StepNote& spec, int layer, const ChordVoicing& voicing,
                                  const theory::Chord& chord, int voices = 0, bool wrapDown = false)
        {
            // A fresh sink for each call keeps notes of earlier calls out of the result, while the
            // random state in this struct carries on.
            CaptureSink sink;
            run (spec, layer, voicing, chord, voices, wrapDown, sink);

            std::vector<int> result;
            for (const auto& note : sink.notes)
                result.push_back (note.pitch);
            return result;
        }

        void run (const styles::StepNote& spec, int layer, const ChordVoicing& voicing, const theory::Chord& chord,
                  int voices, bool wrapDown, StepNoteSink& sink)
        {
            // The input holds only pointers to the caller's specification, voicing and chord, so
            // it is built for this one call and not kept. The note runs from 0.0 to 1.0, which
            // lets a test read a start directly as its shift in time.
            StepNoteInput input { &spec, layer, &voicing, &chord, 0.0, 1.0, voices, wrapDown };
            stepNotes (state, context, input, sink);
        }
    };

    styles::StepNote toneSpec (int tone)
    {
        styles::StepNote spec;
        spec.tone = tone;
        return spec;
    }

    styles::StepNote wholeChord()
    {
        styles::StepNote spec;
        spec.wholeChord = true;
        return spec;
    }

    // Sets one bit for each pitch class, so { 0, 4, 7 } gives 1 + 16 + 128 = 145. Values must lie
    // in 0 to 11 to match the masks compared here, and a duplicate changes nothing.
    int maskOf (std::initializer_list<int> pitchClasses)
    {
        int mask = 0;
        for (auto pc : pitchClasses)
            mask |= 1 << pc;
        return mask;
    }
}

TEST (StepNotes, ToneListsOfTheLayers)
{
    const auto c = chordOf (0, "");
    const auto triad = voicingOf ({ 60, 64, 67 }, 36);
    int out[8] {};

    // Asking for four tones of a three-note voicing continues an octave up: 60 + 12 = 72. The bass
    // at 36 does not appear in the chord layer's list.
    EXPECT_EQ (triad.chordTones (c, 4, false, out), 4);
    EXPECT_EQ (std::vector<int> (out, out + 4), (std::vector<int> { 60, 64, 67, 72 }));

    // A count of 0 asks for the voiced tones as they are, and the flag lists them from the top
    // down.
    EXPECT_EQ (triad.chordTones (c, 0, true, out), 3);
    EXPECT_EQ (std::vector<int> (out, out + 3), (std::vector<int> { 67, 64, 60 }));

    const auto g7 = chordOf (7, "7");
    // With room for three of the four tones, the fifth of G7 (62) is left out and the seventh (65)
    // stays, so the chord keeps its character.
    EXPECT_EQ (voicingOf ({ 55, 59, 62, 65 }).chordTones (g7, 3, false, out), 3);
    EXPECT_EQ (std::vector<int> (out, out + 3), (std::vector<int> { 55, 59, 65 }));

    auto slash = chordOf (0, "");
    slash.bass = 4;
    // Over an E bass, the list starts on the bass itself and climbs through the other chord tones:
    // E 40, G 43, C 48.
    EXPECT_EQ (voicingOf ({ 60, 64, 67 }, 40).bassTones (slash, out), 3);
    EXPECT_EQ (std::vector<int> (out, out + 3), (std::vector<int> { 40, 43, 48 }));
}

TEST (StepNotes, PitchesOfASpecification)
{
    struct Case
    {
        const char* what;
        // The tone field counts from zero, while labels such as "2*" and "bass tone 2" count from
        // one; both of those cases use tone 1.
        styles::StepNote spec;
        int layer;
        ChordVoicing voicing;
        theory::Chord chord;
        bool wrapDown;
        std::vector<int> expected;
    };

    // Variant 2 puts the fourth in the third's place: in A minor, C (60) becomes D (62) and the
    // outer tones stay.
    auto s4 = wholeChord();
    s4.chordVariant = 2;
    // Variant 1 puts the second in the third's place, so tone 1 of C major moves from 64 to 62.
    auto s2 = toneSpec (1);
    s2.chordVariant = 1;
    auto onlyThird = wholeChord();
    onlyThird.chordVariant = 3;
    // The added interval moves the tone instead of sounding beside it: the only pitch expected is
    // 60 + 7 = 67, and with below set it is 67 - 12 = 55.
    auto fifthAbove = toneSpec (0);
    fifthAbove.addFifth = true;
    auto fifthBelow = fifthAbove;
    fifthBelow.below = true;
    // Third and octave add up on one tone: 60 + 4 + 12 = 76.
    auto thirdUp = toneSpec (0);
    thirdUp.addThird = true;
    thirdUp.octave = 1;
    auto fromSecond = wholeChord();
    fromSecond.tone = 1;
    auto stepDown = toneSpec (0);
    stepDown.scaleSteps = -1;
    auto semitoneUp = toneSpec (2);
    semitoneUp.semitones = 1;

    const auto c = chordOf (0, "");
    const auto am = chordOf (9, "m");
    const auto triad = voicingOf ({ 60, 64, 67 });

    // Tone 4 of three voiced tones is index 4 % 3 = 1, moved by 4 / 3 = 1 octave. Upwards that is
    // 64 + 12 = 76; counted from the top, index 1 is again 64 and the octave goes down, to 52. The
    // bass case expects 36 + 7 = 43, a perfect fifth even though the chord is diminished.
    const Case cases[] = {
        { "tone 4 of three wraps up", toneSpec (4), 0, triad, c, false, { 76 } },
        { "tone 4 from the top wraps down", toneSpec (4), 0, triad, c, true, { 52 } },
        { "x plays every voiced tone", wholeChord(), 0, triad, c, false, { 60, 64, 67 } },
        { "2* plays from the second tone up", fromSecond, 0, triad, c, false, { 64, 67 } },
        { "S4 on a minor triad", s4, 0, voicingOf ({ 57, 60, 64 }), am, false, { 57, 62, 64 } },
        { "S2 on a major third", s2, 0, triad, c, false, { 62 } },
        { "T keeps only the third", onlyThird, 0, triad, c, false, { 64 } },
        { "T without a third plays nothing", onlyThird, 0, voicingOf ({ 60, 67 }), c, false, {} },
        { "bass x is the bass and its fifth", wholeChord(), 1, triad, chordOf (11, "dim"), false, { 36, 43 } },
        { "bass tone 2 is the third above the bass", toneSpec (1), 1, voicingOf ({ 60, 64, 67 }, 36), c, false, { 40 } },
        { "f adds the chord's fifth", fifthAbove, 0, triad, c, false, { 67 } },
        { "f& puts it an octave lower", fifthBelow, 0, triad, c, false, { 55 } },
        { "t+ adds the third an octave up", thirdUp, 0, triad, c, false, { 76 } },
        { "< steps down in the chord scale", stepDown, 0, triad, c, false, { 59 } },
        { "/ raises a semitone", semitoneUp, 0, triad, c, false, { 68 } },
    };

    for (const auto& c2 : cases)
    {
        SCOPED_TRACE (c2.what);
        // A new run for each case keeps one case's state from reaching the next. The limits 40 and
        // 80 enclose the chord pitches in the table, among them the wrapped 52 and 76, while the
        // bass case still expects 36, below the chord range.
        StepRun run;
        run.context.chordLo = 40;
        run.context.chordHi = 80;
        EXPECT_EQ (run.pitches (c2.spec, c2.layer, c2.voicing, c2.chord, 0, c2.wrapDown), c2.expected);
    }
}

TEST (StepNotes, ChordPitchesStayUnderTheMelodyCeiling)
{
    StepRun run;
    auto voicing = voicingOf ({ 52, 55, 60 });
    voicing.ceiling = 62;
    // Tone 4 wraps to index 1 an octave up, 55 + 12 = 67. That lies above the ceiling of 62, so it
    // comes back down an octave to 55.
    EXPECT_EQ (run.pitches (toneSpec (4), 0, voicing, chordOf (0, "")), std::vector<int> { 55 });
}

TEST (StepNotes, VelocityZeroSilencesTheLayerWithoutDrawing)
{
    StepRun run;
    run.context.velocity = 0;
    run.context.humanize = 1.0f;
    run.state.random.setSeed (1234);

    EXPECT_TRUE (run.pitches (wholeChord(), 0, voicingOf ({ 60, 64, 67 }), chordOf (0, "")).empty());
    // JUCE's Random changes its seed with each number drawn, so an unchanged seed shows that the
    // silent layer took none, although humanize is at its maximum.
    EXPECT_EQ (run.state.random.getSeed(), 1234);

    // The bass still plays.
    EXPECT_EQ (run.pitches (wholeChord(), 1, voicingOf ({ 60, 64, 67 }), chordOf (0, "")).size(), 2u);
}

TEST (StepNotes, HumanizedVelocitiesStayInRangeAndTimesMoveLittle)
{
    StepRun run;
    run.context.velocity = 127;
    run.context.humanize = 1.0f;
    run.context.humanizeVel = 1.0f;

    // Loud and very soft steps start near the two ends of the MIDI range, so random deviation
    // presses against both limits. A velocity of 0 would turn a note-on into a note-off, hence the
    // lower bound of 1.
    auto soft = wholeChord();
    soft.velocity = 0.01f;
    CaptureSink sink;

    // The same run is used throughout, so its random state moves on and the rounds sample
    // different deviations: 500 rounds of two three-note chords.
    for (int i = 0; i < 500; ++i)
    {
        run.run (wholeChord(), 0, voicingOf ({ 60, 64, 67 }), chordOf (0, ""), 0, false, sink);
        run.run (soft, 0, voicingOf ({ 60, 64, 67 }), chordOf (0, ""), 0, false, sink);
    }

    for (const auto& note : sink.notes)
    {
        EXPECT_GE (note.velocity, 1);
        EXPECT_LE (note.velocity, 127);
        // The nominal start is 0.0, so the start is the shift itself. The next check wants the
        // length still 1.0, meaning start and end move by the same amount.
        EXPECT_LE (std::abs (note.start), 0.12 + 1.0e-9);
        EXPECT_NEAR (note.end - note.start, 1.0, 1.0e-9);
    }
}

TEST (StepNotes, EverySinkDrawsTheSameNumbers)
{
    // Two generators start from one seed and take different paths over the same step. If any path
    // drew more or fewer numbers than another, everything generated after it would differ between
    // playing, skipping, listing and exporting.
    StepRun a, b;
    a.context.humanize = b.context.humanize = 0.5f;
    a.state.random.setSeed (99);
    b.state.random.setSeed (99);

    CaptureSink sink;
    StepNoteInput input;
    const auto spec = wholeChord();
    const auto voicing = voicingOf ({ 60, 64, 67 });
    const auto chord = chordOf (0, "");
    input = { &spec, 0, &voicing, &chord, 0.0, 1.0, 0, false };

    stepNotes (a.state, a.context, input, sink);
    skipStepNotes (b.state, b.context, input);
    EXPECT_EQ (a.state.random.getSeed(), b.state.random.getSeed());

    std::vector<ShownNote> shown;
    juce::MidiMessageSequence sequence;
    listStepNotes (a.state, a.context, input, shown, 0.0, 4.0, 16.0);
    exportStepNotes (b.state, b.context, input, -1, sequence, 16.0);
    EXPECT_EQ (a.state.random.getSeed(), b.state.random.getSeed());
    // Three voiced tones give three shown notes, and six events in the sequence, a note-on and a
    // note-off for each.
    EXPECT_EQ (shown.size(), 3u);
    EXPECT_EQ (sequence.getNumEvents(), 6);
}

TEST (StepNotes, ListAndExportSinks)
{
    std::vector<ShownNote> shown;
    // The numbers work out as a window from 4.0 to 4.0 + 6.0 = 10.0. The note from 2.0 to 12.0 is
    // cut to it, then shifted and divided by 4.0: (4 - 4) / 4 = 0 and (10 - 4) / 4 = 1.5.
    ListSink list (shown, 4.0, 4.0, 6.0);
    list.emit (1, 40, 90, 2.0, 12.0);
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_DOUBLE_EQ (shown[0].start, 0.0);
    EXPECT_DOUBLE_EQ (shown[0].end, 1.5);
    EXPECT_EQ (shown[0].part, 1);
    EXPECT_EQ (shown[0].melody, 0);

    juce::MidiMessageSequence sequence;
    // This sink takes part 0 only, so the note of part 1 leaves no event. Part 0 goes to MIDI
    // channel 1, times are written at 960 ticks per unit, and the end at 9.0 is cut to the limit
    // of 8.0.
    ExportSink chordsOnly (0, sequence, 8.0);
    chordsOnly.emit (1, 40, 90, 1.0, 2.0);
    EXPECT_EQ (sequence.getNumEvents(), 0);
    chordsOnly.emit (0, 60, 90, 1.0, 9.0);
    ASSERT_EQ (sequence.getNumEvents(), 2);
    EXPECT_TRUE (sequence.getEventPointer (0)->message.isNoteOn());
    EXPECT_EQ (sequence.getEventPointer (0)->message.getChannel(), 1);
    EXPECT_DOUBLE_EQ (sequence.getEventPointer (0)->message.getTimeStamp(), 960.0);
    EXPECT_DOUBLE_EQ (sequence.getEventPointer (1)->message.getTimeStamp(), 8.0 * 960.0);
}

TEST (StepNotes, ExportSinkEndsAReStruckKeyWhereItIsStruckAgain)
{
    juce::MidiMessageSequence sequence;
    // Part -1 lets both parts through, which the last emit needs.
    ExportSink sink (-1, sequence, 8.0);
    sink.emit (0, 60, 90, 0.0, 2.0);
    sink.emit (0, 60, 90, 0.75, 2.0);    // struck again while it sounds
    sink.emit (0, 60, 80, 0.75, 1.5);    // the same key twice at one tick: one note, to the later strike's end
    sink.emit (0, 60, 90, 3.0, 4.0);     // after it ended: untouched
    sink.emit (1, 60, 90, 1.0, 2.0);     // another channel

    std::vector<std::tuple<int, bool, double>> channelOne;
    for (const auto* holder : sequence)
        if (holder->message.getChannel() == 1)
            channelOne.emplace_back (holder->message.getNoteNumber(), holder->message.isNoteOn(),
                                     holder->message.getTimeStamp() / 960.0);

    // At 0.75 the note-off has to come before the note-on, or it would end the new strike at once.
    // The first strike is cut from 2.0 to 0.75, and the two strikes at 0.75 merge into one that
    // ends at 1.5.
    const std::vector<std::tuple<int, bool, double>> expected {
        { 60, true, 0.0 }, { 60, false, 0.75 }, { 60, true, 0.75 }, { 60, false, 1.5 },
        { 60, true, 3.0 }, { 60, false, 4.0 } };
    EXPECT_EQ (channelOne, expected);
    // Three notes on channel one and one on the other channel, two events each.
    EXPECT_EQ (sequence.getNumEvents(), 8);
}

TEST (StepNotes, ChordScaleMask)
{
    struct Case
    {
        const char* what;
        theory::Chord chord;
        int key, mode;
        int expected;
    };

    // Chord tones outside the scale push out a neighbour. For E7 in A minor, 8 comes in for 7 and
    // 5 is missing too, which leaves six pitch classes.
    const Case cases[] = {
        { "C major in C is the scale", chordOf (0, ""), 0, 0, maskOf ({ 0, 2, 4, 5, 7, 9, 11 }) },
        { "E7 in A minor", chordOf (4, "7"), 9, 1, maskOf ({ 9, 11, 0, 2, 4, 8 }) },
        { "D major in C: F# replaces F", chordOf (2, ""), 0, 0, maskOf ({ 0, 2, 4, 6, 7, 9, 11 }) },
        { "Bb major in C: Bb replaces B", chordOf (10, ""), 0, 0, maskOf ({ 0, 2, 4, 5, 7, 9, 10 }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (theory::chordScaleMask (c.chord, c.key, c.mode), c.expected);
    }
}

TEST (StepNotes, NextToneInAMask)
{
    const auto onlyC = maskOf ({ 0 });
    // The search leaves the starting pitch even when it is in the mask, so from 60 the next C is
    // an octave away. An empty mask has nothing to find and gives the pitch back unchanged.
    EXPECT_EQ (theory::nextToneUp (60, onlyC), 72);
    EXPECT_EQ (theory::nextToneDown (60, onlyC), 48);
    EXPECT_EQ (theory::nextToneUp (60, 0), 60);
    EXPECT_EQ (theory::nextToneDown (60, 0), 60);
    EXPECT_EQ (theory::nextToneUp (64, maskOf ({ 0, 4, 7 })), 67);
}
