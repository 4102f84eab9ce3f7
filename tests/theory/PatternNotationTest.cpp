/*
 * Checks how a layer's word, rhythm text and meter compile into steps. Each space-separated token
 * becomes one step with its notes, push flag and optional volume, and the layer then gets per-step
 * lengths, a voice count, running volumes and a step length in beats. The early tests cover single
 * tokens through a table of expected notes; the later ones cover what depends on the whole pattern
 * or on the word and meter. Notes are compared as text produced by describe, so a failure prints
 * both versions in full.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace
{
    using styles::StepNote;

    // Zero bars and zero steps keep the word's own step grid, and zero voices lets the count
    // follow from the rhythm. The defaults let a test name just the part it is about.
    styles::Layer compile (const char* rhythm, const char* meter = "4/4", const char* word = "arpeggio", int voices = 0)
    {
        return styles::compileLayer ({ word, 0, 0, rhythm, voices, false }, meter);
    }

    StepNote note (int tone, const std::function<void (StepNote&)>& change = {})
    {
        StepNote n;
        n.tone = tone;

        // Calling an empty std::function throws, so the default argument has to be skipped.
        if (change)
            change (n);

        return n;
    }

    StepNote chordNote (int tone, const std::function<void (StepNote&)>& change = {})
    {
        auto n = note (tone, change);
        // Set after the change has run, so a change cannot turn the note back into a single tone.
        n.wholeChord = true;
        return n;
    }

    // Flags appear just when set, while numbers always appear. The stream prints six significant
    // digits, so smaller rounding differences between floats do not count as a mismatch.
    std::string describe (const std::vector<StepNote>& notes)
    {
        std::ostringstream out;

        for (const auto& n : notes)
            out << "{tone " << n.tone << (n.wholeChord ? " chord" : "") << " oct " << n.octave << " semi " << n.semitones
                << " scale " << n.scaleSteps << (n.addFifth ? " fifth" : "") << (n.addThird ? " third" : "")
                << (n.below ? " below" : "") << " vel " << n.velocity << " len " << n.length
                << (n.sustain ? " sus" : "") << " cond " << n.condition << " delay " << n.delay
                << " variant " << n.chordVariant << "} ";

        return out.str();
    }

    // A volume of -1 means that the token sets none, which keeps it distinct from an explicit
    // volume of 0.
    struct TokenCase
    {
        const char* token;
        std::vector<StepNote> notes;
        bool push = false;
        float volume = -1.0f;
    };

    // Digits count tones from one, so "2" is tone 1, and x stands for the whole chord. In "_1_2"
    // the underscores add up, giving delays of 0.125 and 0.25, but in "_12" the second digit has
    // no underscore and no delay. In "1//\" two semitones up and one down leave 1. "1f#" puts a
    // whole-chord note with condition 1 ahead of the tone, which gets condition 2.
    const std::vector<TokenCase>& tokenCases()
    {
        // Parentheses count as a parameter only after something else in the token. "(volume=0.5)"
        // at the start is read as note characters: 0 adds nothing, 5 gives tone 4, and the volume
        // stays -1. An unclosed "(volume=0.5" sets nothing, an empty value reads as 0, an unknown
        // name such as pan is skipped, and reading goes on after the closing bracket. The list is
        // static, so it is built on the first call and the returned reference stays valid.
        static const std::vector<TokenCase> cases {
            { "xs#", { chordNote (0, [] (auto& n) { n.sustain = true; }) } },
            { "x?", { chordNote (0, [] (auto& n) { n.condition = 3; }) } },
            { "x,", { chordNote (0, [] (auto& n) { n.length = 0.0f; }) } },
            { "2*m", { chordNote (1, [] (auto& n) { n.velocity = 0.75f; }) } },
            { "1f#", { chordNote (0, [] (auto& n) { n.condition = 1; }),
                       note (0, [] (auto& n) { n.addFifth = true; n.condition = 2; }) } },
            { "1+s#", { chordNote (0, [] (auto& n) { n.condition = 1; n.sustain = true; }),
                        note (0, [] (auto& n) { n.octave = 1; n.sustain = true; }) } },
            { "0#", { chordNote (0, [] (auto& n) { n.condition = 1; }) } },
            { "0", {} },
            { "-1", {} },
            { "-1#", { chordNote (0, [] (auto& n) { n.condition = 1; }) } },
            { "-x", { chordNote (-2) } },
            { "_1_2", { note (0, [] (auto& n) { n.delay = 0.125f; }), note (1, [] (auto& n) { n.delay = 0.25f; }) } },
            { "_12", { note (0, [] (auto& n) { n.delay = 0.125f; }), note (1) } },
            { "1s+", { note (0, [] (auto& n) { n.sustain = true; }) } },
            { "3-", { note (2, [] (auto& n) { n.octave = -1; }) } },
            { "1<%", { note (0, [] (auto& n) { n.scaleSteps = -1; }) } },
            { "1//\\", { note (0, [] (auto& n) { n.semitones = 1; }) } },
            { "1&t'", { note (0, [] (auto& n) { n.below = true; n.addThird = true; n.length = 0.1f; }) } },
            { "1!1+!", { note (0, [] (auto& n) { n.length = 0.5f; }), note (0, [] (auto& n) { n.octave = 1; n.length = 0.5f; }) } },
            { "xS2", { chordNote (0, [] (auto& n) { n.chordVariant = 1; }) } },
            { "1S4", { note (0, [] (auto& n) { n.chordVariant = 2; }) } },
            { "xT", { chordNote (0, [] (auto& n) { n.chordVariant = 3; }) } },
            { "1S", { note (0) } },
            { "`1", { note (0) } },
            { "@", {}, true },
            { "@1f!", { note (0, [] (auto& n) { n.addFifth = true; n.length = 0.5f; }) }, true },
            { "^2", { note (1) }, true },
            { "(volume=0.5)", { note (4) } },
            { "0s#(volume=1)", { chordNote (0, [] (auto& n) { n.condition = 1; n.sustain = true; }) }, false, 1.0f },
            { "1(volume=0.25)2", { note (0), note (1) }, false, 0.25f },
            { "1(volume=)", { note (0) }, false, 0.0f },
            { "1(pan=3)", { note (0) } },
            { "1(volume=0.5", { note (0) } },
        };

        return cases;
    }
}

TEST (PatternNotation, TokensCompileToTheirNotes)
{
    for (const auto& c : tokenCases())
    {
        SCOPED_TRACE (c.token);
        const auto layer = compile (c.token);
        // Asserted because front() on an empty vector is undefined behaviour.
        ASSERT_EQ (layer.steps.size(), 1u);
        const auto& step = layer.steps.front();
        EXPECT_EQ (describe (step.notes), describe (c.notes));
        EXPECT_EQ (step.push, c.push);
        EXPECT_FLOAT_EQ (step.volume, c.volume);
    }
}

TEST (PatternNotation, StepLengthsCountToTheNextStepWithNotes)
{
    struct Case
    {
        const char* rhythm;
        std::vector<int> lengths;
    };

    // The count wraps round the pattern. In "0 x 0" the first step is 1 away from x, x is 3 away
    // from its own repeat, and the last step reaches x after 2. With no notes at all, each step
    // gets the full pattern length, as ". ." shows with 2 and 2. A double space makes no extra
    // step.
    const Case cases[] = {
        { "x . . x", { 3, 2, 1, 1 } },
        { "x", { 1 } },
        { ".", { 1 } },
        { ". .", { 2, 2 } },
        { "x  x", { 1, 1 } },
        { "", {} },
        { "0 x 0", { 1, 3, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rhythm);
        const auto layer = compile (c.rhythm);
        EXPECT_EQ (layer.steps.size(), c.lengths.size());
        EXPECT_EQ (layer.stepLengths, c.lengths);
    }
}

TEST (PatternNotation, RestTokenAndSilentNotesStillCountAsSteps)
{
    // Four ways to be a step: a rest, a chord of length 0, a push without notes and a 0 without
    // notes. Dropping one of them would shift the timing of all that follow.
    const auto layer = compile (". x, @ 0");
    ASSERT_EQ (layer.steps.size(), 4u);
    EXPECT_TRUE (layer.steps[0].notes.empty());
    EXPECT_EQ (layer.steps[1].notes.size(), 1u);
    EXPECT_TRUE (layer.steps[2].push);
    EXPECT_TRUE (layer.steps[3].notes.empty());
}

TEST (PatternNotation, VoicesFollowTheHighestToneOrTheWholeChord)
{
    struct Case
    {
        const char* word;
        const char* rhythm;
        int defVoices;
        int voices;
    };

    // A given voice count wins over the rhythm, so "1 5" with 3 stays at 3. Otherwise a
    // whole-chord note anywhere gives 4, even beside tone 5; without one the highest tone counts,
    // but never below 3. The word "once" has no such minimum and stays at 0.
    const Case cases[] = {
        { "arpeggio", "1 5", 0, 5 },
        { "arpeggio", "1 5 x", 0, 4 },
        { "arpeggio", "1 2*", 0, 4 },
        { "arpeggio", "1 2", 0, 3 },
        { "arpeggio", "", 0, 3 },
        { "arpeggio", "1 5", 3, 3 },
        { "once", "", 0, 0 },
        { "once", "", 2, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.word) + " '" + c.rhythm + "'");
        EXPECT_EQ (compile (c.rhythm, "4/4", c.word, c.defVoices).voices, c.voices);
    }
}

TEST (PatternNotation, StepVolumesCarryForwardFromOne)
{
    // The list stays empty when no step sets a volume, so a layer without volumes differs from one
    // that is at full volume throughout.
    EXPECT_TRUE (compile ("x . x").stepVolumes.empty());
    EXPECT_EQ (compile ("0s#(volume=1) 0(volume=0.5)").stepVolumes, (std::vector<float> { 1.0f, 0.5f }));
    EXPECT_EQ (compile ("x x(volume=0.2) x").stepVolumes, (std::vector<float> { 1.0f, 0.2f, 0.2f }));
    // Zero is a real volume and must carry forward like any other.
    EXPECT_EQ (compile ("x(volume=0) x").stepVolumes, (std::vector<float> { 0.0f, 0.0f }));
}

TEST (PatternNotation, CannedWordsSetRhythmAndStepLengthPerMeter)
{
    struct Case
    {
        const char* word;
        int stepsPerBar[3];     // 4/4, 3/4, 6/8
        size_t steps;
    };

    // A step lasts the bar length divided by the steps per bar: "beat" in 6/8 is 3.0 / 2 = 1.5
    // beats. The canned words ignore the rhythm text "1 2 3"; the three steps in the last rows
    // come from it. A capitalised or empty word gives the same result as "arpeggio".
    const Case cases[] = {
        { "once", { 1, 1, 1 }, 1 },
        { "none", { 8, 6, 6 }, 0 },
        { "beat", { 4, 3, 2 }, 1 },
        { "offbeat", { 8, 6, 4 }, 2 },
        { "backbeat", { 4, 4, 4 }, 2 },
        { "pulse", { 8, 6, 6 }, 1 },
        { "split-23-1", { 8, 6, 6 }, 2 },
        { "arp-1-2-3-2", { 8, 6, 6 }, 4 },
        { "arp-1-3-2-3", { 8, 6, 6 }, 4 },
        { "arp-1-2-3-1-2-4", { 8, 6, 6 }, 6 },
        { "arp-1-2", { 8, 6, 6 }, 2 },
        { "bass-octave-1", { 8, 6, 6 }, 2 },
        { "bass-5th-up", { 4, 4, 4 }, 2 },
        { "straddle-run-1", { 8, 8, 8 }, 16 },
        { "bass-boogie-2", { 8, 8, 8 }, 8 },
        { "modulation-1", { 16, 16, 16 }, 2 },
        { "modulation-2", { 32, 32, 32 }, 2 },
        { "modulation-3", { 16, 16, 16 }, 4 },
        { "arpeggio", { 8, 6, 6 }, 3 },
        { "Arpeggio", { 8, 6, 6 }, 3 },
        { "", { 8, 6, 6 }, 3 },
    };

    const char* meters[] = { "4/4", "3/4", "6/8" };
    // Measured in quarter notes, so a 6/8 bar is 3.0, the same as 3/4.
    const double barLengths[] = { 4.0, 3.0, 3.0 };

    for (const auto& c : cases)
    {
        for (size_t m = 0; m < 3; ++m)
        {
            SCOPED_TRACE (std::string (c.word) + " in " + meters[m]);
            const auto layer = compile ("1 2 3", meters[m], c.word);
            EXPECT_DOUBLE_EQ (layer.stepBeats, barLengths[m] / c.stepsPerBar[m]);
            EXPECT_EQ (layer.steps.size(), c.steps);
            EXPECT_EQ (layer.once, std::string (c.word) == "once");
        }
    }
}

TEST (PatternNotation, StepGridOverridesTheWordsStepCount)
{
    auto stepBeats = [] (const char* word, int bars, int steps, const char* meter)
    {
        // With a positive bar and step count the length is bars times bar length over steps: 2
        // bars of 4/4 in 16 steps give 8 / 16 = 0.5.
        return styles::compileLayer ({ word, bars, steps, "x", 0, false }, meter).stepBeats;
    };

    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", 1, 16, "4/4"), 0.25);
    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", 2, 16, "4/4"), 0.5);
    // A step count of 0 falls back to the word's eight steps per bar.
    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", 1, 0, "4/4"), 0.5);
    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", -1, 8, "4/4"), 0.5);
    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", 1, 6, "6/8"), 0.5);
    EXPECT_DOUBLE_EQ (stepBeats ("beat", 1, 8, "6/8"), 0.375);
    // 0.25 is 4 / 16, so a 5/4 meter is measured here as a bar of four beats; five would give
    // 0.3125.
    EXPECT_DOUBLE_EQ (stepBeats ("arpeggio", 1, 16, "5/4"), 0.25);
}

TEST (PatternNotation, MeterExamplesGiveTheirStepLengths)
{
    const auto beat = compile ("", "6/8", "beat");
    ASSERT_EQ (beat.steps.size(), 1u);
    EXPECT_DOUBLE_EQ (beat.stepBeats, 1.5);

    // The three-beat bar is still cut into four, so a step is 3 / 4 = 0.75 beats and the
    // silence-then-hit pair repeats twice per bar.
    const auto backbeat = compile ("", "3/4", "backbeat");
    ASSERT_EQ (backbeat.steps.size(), 2u);
    EXPECT_TRUE (backbeat.steps[0].notes.empty());
    EXPECT_EQ (backbeat.steps[1].notes.size(), 1u);
    EXPECT_DOUBLE_EQ (backbeat.stepBeats, 0.75);

    const auto offbeat = compile ("", "4/4", "offbeat");
    EXPECT_EQ (offbeat.steps.size(), 2u);
    EXPECT_DOUBLE_EQ (offbeat.stepBeats, 0.5);
}

TEST (PatternNotation, OnceWordGivesOneHeldWholeChordStep)
{
    // The rhythm text has no effect here: the single step covers the whole four-beat bar.
    const auto layer = compile ("1 2 3", "4/4", "once");
    EXPECT_TRUE (layer.once);
    EXPECT_DOUBLE_EQ (layer.stepBeats, 4.0);
    ASSERT_EQ (layer.steps.size(), 1u);
    EXPECT_EQ (describe (layer.steps[0].notes), describe ({ chordNote (0, [] (auto& n) { n.sustain = true; }) }));
}

TEST (PatternNotation, NullWordAndRhythmCompileToNothing)
{
    // The empty braces value-initialise the layer description. The result matches an empty
    // "arpeggio" in 4/4: no steps, 3 voices and 4 / 8 = 0.5 beats per step.
    const auto layer = styles::compileLayer ({}, "4/4");
    EXPECT_TRUE (layer.steps.empty());
    EXPECT_TRUE (layer.stepLengths.empty());
    EXPECT_EQ (layer.voices, 3);
    EXPECT_DOUBLE_EQ (layer.stepBeats, 0.5);
    EXPECT_EQ (layer.swingOverride, -1);
    EXPECT_EQ (layer.lengthModeOverride, -1);
}
