/*
 * Runs a whole processor through Rig, one block at a time, and checks how the chord, bass and
 * melody parts are routed, scaled, clipped and metered. A test sets parameters or writes a request
 * to `published`, lets the rig process blocks, then reads the processor's internals, the output
 * buffer or the fake plug-in's counters. The internals show what the latest block left behind, so
 * a total over time has to be summed after each block. At 48 kHz and 120 bpm a quarter note lasts
 * 24,000 samples, just under 47 blocks of 512.
 */
#include "AllocationCounter.h"
#include "MixRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

using namespace mixrig;

namespace
{
    // The sample position must match exactly, so the tests can tell a note at the block start from
    // one later in the block. With JUCE's defaults a note-on of velocity 0 counts as a note-off
    // here.
    bool hasNote (const juce::MidiBuffer& midi, bool on, int channel, int note, int sample)
    {
        for (const auto event : midi)
        {
            const auto message = event.getMessage();
            if (event.samplePosition == sample && message.getChannel() == channel && message.getNoteNumber() == note
                && (on ? message.isNoteOn() : message.isNoteOff()))
                return true;
        }

        return false;
    }

    /** The "bassStyle" value of the first bass rhythm whose steps carry volumes (4/4). */
    int bassStyleWithStepVolumes()
    {
        // The parameter value is the rhythm's index plus one, because 0 selects the style's own
        // bass: index 4 gives 5.
        for (int index = 0; index < 200; ++index)
            if (! ChordPlayerProcessor::bassRhythm (index, 4.0, 1.0)->stepVolumes.empty())
                return index + 1;

        return 0;
    }

    // Counts note-ons and note-offs together, so 0 means that the channel neither started nor
    // ended a note in the block.
    int countNotes (const juce::MidiBuffer& midi, int channel)
    {
        int count = 0;
        for (const auto event : midi)
            if (const auto message = event.getMessage(); message.getChannel() == channel && message.isNoteOnOrOff())
                ++count;
        return count;
    }
}

//==============================================================================
TEST (MixBlock, ChordsLeaveTheMixAtPointThreeOfTheirLevel)
{
    // The level is 0.3 times velocity / 90, capped at 0.3: 45 gives 0.5 * 0.3 = 0.15, and 127
    // gives no more than 90 does.
    const struct { int velocity; float level; } cases[] = { { 90, 0.3f }, { 45, 0.15f }, { 127, 0.3f }, { 0, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.velocity);
        Rig rig;
        setParameter (rig.processor, ParameterIds::velocity, (float) c.velocity);
        // The plug-in writes a constant 1.0, so a sample of the chord buffer reads directly as the
        // gain applied to it.
        rig.hostInstrument (2, 1.0f);
        rig.blocks (3);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_FLOAT_EQ (internals (rig.processor).chordBuffer.getSample (channel, 0), c.level);
            // Sample 511 is the last of the block; the same value at both ends rules out a ramp
            // between two levels.
            EXPECT_FLOAT_EQ (internals (rig.processor).chordBuffer.getSample (channel, 511), c.level);
        }
    }
}

TEST (MixBlock, ReverbTakesTheParameterEveryBlock)
{
    // Wet is 0.55 * amount and dry is 1 - 0.35 * amount. One rig runs through all three rows, so
    // the last row shows that the values also come back down.
    const struct { float amount, wet, dry; } cases[] = { { 0.0f, 0.0f, 1.0f }, { 1.0f, 0.55f, 0.65f }, { 0.0f, 0.0f, 1.0f } };

    Rig rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amount);
        setParameter (rig.processor, ParameterIds::reverb, c.amount);
        rig.block();
        EXPECT_FLOAT_EQ (internals (rig.processor).reverb.getParameters().wetLevel, c.wet);
        EXPECT_FLOAT_EQ (internals (rig.processor).reverb.getParameters().dryLevel, c.dry);
    }
}

TEST (MixBlock, FullScaleInputNeverLeavesPlusMinusOne)
{
    Rig rig;
    setParameter (rig.processor, ParameterIds::velocity, 127.0f);
    setParameter (rig.processor, ParameterIds::reverb, 1.0f);
    // Far above full scale: even after the 0.3 chord gain the input stands at about 300.
    rig.hostInstrument (2, 1000.0f);

    float peak = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        rig.block();
        for (int channel = 0; channel < 2; ++channel)
            peak = juce::jmax (peak, rig.buffer.getMagnitude (channel, 0, rig.blockSize));
    }

    EXPECT_LE (peak, 1.0f);
    // The lower bound keeps the test from passing on silence; the output has to be driven close to
    // the limit.
    EXPECT_GT (peak, 0.99f);
    EXPECT_LE (rig.processor.published.outputLevel.load(), 1.0f);
}

TEST (MixBlock, MeterFallsByPointNinePerSilentBlock)
{
    Rig rig;
    // With no wet signal nothing rings on, so the block after the plug-in's removal can be exactly
    // zero.
    setParameter (rig.processor, ParameterIds::reverb, 0.0f);
    rig.hostInstrument (2, 0.5f);
    rig.blocks (20);

    const auto loud = rig.processor.published.outputLevel.load();
    // The input is constant and the meter rises at once, so the meter equals the latest block's
    // peak. The plug-in fills both outputs alike, which makes channel 0 enough.
    EXPECT_FLOAT_EQ (loud, rig.buffer.getMagnitude (0, 0, rig.blockSize));
    EXPECT_GT (loud, 0.2f);

    rig.removeInstrument();
    auto level = loud;
    for (int i = 0; i < 10; ++i)
    {
        rig.block();
        EXPECT_EQ (rig.buffer.getMagnitude (0, 0, rig.blockSize), 0.0f);
        EXPECT_FLOAT_EQ (rig.processor.published.outputLevel.load(), 0.9f * level);
        // Starting again from the published value tests one step of decay at a time, so rounding
        // does not add up over the ten blocks.
        level = rig.processor.published.outputLevel.load();
    }

    const auto before = rig.processor.published.blockCount.load();
    rig.block();
    EXPECT_EQ (rig.processor.published.blockCount.load(), before + 1);
}

TEST (MixBlock, SecondAuditionCutsTheFirstAtSampleZero)
{
    Rig rig;
    // A reference to the processor's own buffer, so after every block it shows that block's
    // events.
    auto& played = internals (rig.processor).playedMidi;

    rig.processor.published.melodyAudition = 60;
    rig.block();
    EXPECT_TRUE (hasNote (played, true, 16, 60, 0));
    // The request is taken once and reset to -1; otherwise the note would start again in every
    // block.
    EXPECT_EQ (rig.processor.published.melodyAudition.load(), -1);
    EXPECT_GT (rig.activeVoices (internals (rig.processor).melodySynth), 0);

    // Five blocks are 2,560 samples, far less than the 16,800 an audition lasts, so note 60 still
    // sounds when 64 is requested.
    rig.blocks (5);
    rig.processor.published.melodyAudition = 64;
    rig.block();
    EXPECT_TRUE (hasNote (played, false, 16, 60, 0));
    EXPECT_TRUE (hasNote (played, true, 16, 64, 0));

    // 0.35 s at 48 kHz is 16,800 samples: the note-off comes at the start of the 33rd block after the note-on.
    for (int block = 1; block <= 33; ++block)
    {
        rig.block();
        SCOPED_TRACE (block);
        // 32 blocks make 16,384 samples, short of the note's length, and 33 make 16,896, past it.
        // The note-off therefore waits for the next block start instead of falling inside a block.
        EXPECT_EQ (hasNote (played, false, 16, 64, 0), block == 33);
    }

    // The note-off is sent once; the following block has nothing left on channel 16.
    rig.block();
    EXPECT_EQ (countNotes (played, 16), 0);
}

TEST (MixBlock, MidiOnlyAuditionStartsNoNote)
{
    Rig rig;
    setParameter (rig.processor, ParameterIds::midiOut, 2.0f);
    rig.processor.published.melodyAudition = 60;
    rig.block();
    EXPECT_EQ (countNotes (internals (rig.processor).playedMidi, 16), 0);
    // The audition is still tracked as sounding although no note-on was written for it.
    EXPECT_EQ (internals (rig.processor).auditionSounding, 60);
}

//==============================================================================
TEST (MixBlock, SplitSendsEveryGeneratedEventToItsPart)
{
    Rig rig (512, true);
    int generated = 0, split = 0;

    // 400 blocks are 204,800 samples, a little over two bars of 96,000.
    for (int i = 0; i < 400; ++i)
    {
        rig.block();
        const auto& p = rig.processor;
        generated += internals (p).generatedMidi.getNumEvents();

        for (const auto event : internals (p).chordMidi)
        {
            const auto channel = event.getMessage().getChannel();
            EXPECT_TRUE (channel != 2 && channel != 3 && channel != 10) << channel;
            ++split;
        }

        for (const auto event : internals (p).bassMidi)
        {
            EXPECT_EQ (event.getMessage().getChannel(), 2);
            ++split;
        }

        // Melody events are looked up on channel 3 of the played buffer, which can hold other
        // channels too, such as 16 for auditions.
        for (const auto event : internals (p).playedMidi)
            split += event.getMessage().getChannel() == 3 ? 1 : 0;

        // Drum events are counted in the generated buffer itself, so they add the same number to
        // both totals.
        for (const auto event : internals (p).generatedMidi)
            split += event.getMessage().getChannel() == 10 ? 1 : 0;
    }

    EXPECT_GT (generated, 0);
    // Equal totals mean that the split neither drops events nor delivers extra ones.
    EXPECT_EQ (split, generated);
}

TEST (MixBlock, HostedPluginPlaysTheChordsInsteadOfTheBuiltInSound)
{
    // Bass sound 0 lets the bass follow the chord sound, and so into the plug-in; 18 gives it a
    // synthesiser of its own.
    const struct { float bassSound; bool bassThroughPlugin; } cases[] = { { 0.0f, true }, { 18.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bassSound);
        Rig rig (512, true);
        setParameter (rig.processor, ParameterIds::bassSound, c.bassSound);
        auto& plugin = rig.hostInstrument();

        int bassEventsLeft = 0;
        for (int i = 0; i < 20; ++i)
        {
            rig.block();
            // The events handed to the plug-in are gone from the part's buffer after the block.
            // The bass buffer is emptied in the same way, but only when the bass goes through the
            // plug-in.
            EXPECT_EQ (internals (rig.processor).chordMidi.getNumEvents(), 0);
            bassEventsLeft += internals (rig.processor).bassMidi.getNumEvents();
        }

        EXPECT_EQ (bassEventsLeft == 0, c.bassThroughPlugin);

        EXPECT_EQ (plugin.blocks.load(), 20);
        // `noteOns` is indexed by MIDI channel: 1 carries the chord, with at least three notes,
        // and 2 the bass.
        EXPECT_GE (plugin.noteOns[1].load(), 3);
        EXPECT_EQ (plugin.noteOns[2].load() > 0, c.bassThroughPlugin);
        EXPECT_EQ (rig.activeVoices (internals (rig.processor).chordSynth), 0);
        EXPECT_EQ (rig.activeVoices (internals (rig.processor).chordBassSynth), 0);
        EXPECT_EQ (rig.activeVoices (internals (rig.processor).bassSynth) > 0, ! c.bassThroughPlugin);
    }
}

TEST (MixBlock, BusyPluginLockHoldsTheChordsBackForThePlugin)
{
    Rig rig (512, true);
    auto& plugin = rig.hostInstrument();

    {
        // The lock has to be held by another thread: a juce::CriticalSection is re-entrant, so
        // this thread could still enter a lock it held itself.
        const LockHolder messageThreadSwaps (rig.processor.hostedPlugin.lock);
        rig.blocks (4);
    }

    // Nothing reached the built-in voices: their note-offs would have gone to the plug-in.
    EXPECT_EQ (plugin.blocks.load(), 0);
    EXPECT_EQ (rig.activeVoices (internals (rig.processor).chordSynth), 0);
    EXPECT_EQ (rig.activeVoices (internals (rig.processor).chordBassSynth), 0);

    rig.block();
    EXPECT_EQ (plugin.blocks.load(), 1);
    // The note-ons held back during the four locked blocks arrive as soon as the lock is free.
    EXPECT_GE (plugin.noteOns[1].load(), 3);
}

TEST (MixBlock, PluginOutputsReachBothChordChannels)
{
    const struct { int outputs; } cases[] = { { 1 }, { 2 }, { 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputs);
        Rig rig;
        rig.hostInstrument (c.outputs, 1.0f);
        rig.blocks (2);

        // The plug-in writes to as many channels as it has outputs, and the mix reads two, so the
        // scratch buffer needs the larger of both numbers.
        EXPECT_GE (rig.processor.hostedPlugin.scratchAudio.getNumChannels(), juce::jmax (2, c.outputs));
        // One output has to reach both sides, and six must not be summed: each case gives 1.0 *
        // 0.3.
        EXPECT_FLOAT_EQ (internals (rig.processor).chordBuffer.getSample (0, 100), 0.3f);
        EXPECT_FLOAT_EQ (internals (rig.processor).chordBuffer.getSample (1, 100), 0.3f);
    }
}

TEST (MixBlock, BassSoundSwitchReleasesTheOldSynthesiserWithItsTail)
{
    Rig rig (512, true);
    setParameter (rig.processor, ParameterIds::chordSound, 19.0f);   // a pad with a long release
    rig.blocks (10);

    auto& p = rig.processor;
    ASSERT_GT (rig.activeVoices (internals (p).chordBassSynth), 0);
    EXPECT_EQ (rig.activeVoices (internals (p).bassSynth), 0);

    setParameter (p, ParameterIds::bassSound, 20.0f);
    rig.block();
    EXPECT_FALSE (internals (p).bassOnChordSound);
    EXPECT_GT (rig.activeVoices (internals (p).chordBassSynth), 0) << "released with its tail, not cut";

    // The tail ends and the next bass note starts on the bass synthesiser.
    rig.blocks (300);
    // 300 blocks are 153,600 samples or 3.2 s, more than a bar and a half, so new bass notes fall
    // due in that time.
    EXPECT_EQ (rig.activeVoices (internals (p).chordBassSynth), 0);
    EXPECT_GT (rig.activeVoices (internals (p).bassSynth), 0);
}

TEST (MixBlock, BassStepVolumesShapeThePlayingBassAndGlideBackWhenStopped)
{
    const auto bassStyle = bassStyleWithStepVolumes();
    ASSERT_GT (bassStyle, 0);

    Rig rig (512, true);
    setParameter (rig.processor, ParameterIds::bassStyle, (float) bassStyle);

    float lowest = 1.0f;
    // 200 blocks are 102,400 samples, just over one bar, so the rhythm passes through a whole bar
    // of steps.
    for (int i = 0; i < 200; ++i)
    {
        rig.block();
        lowest = juce::jmin (lowest, internals (rig.processor).bassStepLevel);
    }

    EXPECT_LT (lowest, 0.9f);

    // Stopped: the target is 1 and the level halves its distance every 32 samples.
    rig.host.isPlaying = false;
    // Two blocks hold 32 chunks of 32 samples, which shrinks the distance to 1 by a factor of
    // 2^32, far below the tolerance.
    rig.blocks (2);
    EXPECT_NEAR (internals (rig.processor).bassStepLevel, 1.0f, 1.0e-6f);
    EXPECT_NEAR (internals (rig.processor).chordStepLevel, 1.0f, 1.0e-6f);
}

TEST (MixBlock, MixAllocatesNothingPerBlock)
{
    const struct { const char* what; bool plugin; int bassStyle; } runs[] = {
        { "built-in sound, style's bass", false, 0 },
        { "built-in sound, bass rhythm with step volumes", false, bassStyleWithStepVolumes() },
        { "hosted plug-in", true, 0 },
    };

    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.what);
        Rig rig (512, true);
        setParameter (rig.processor, ParameterIds::bassStyle, (float) run.bassStyle);
        if (run.plugin)
            rig.hostInstrument();
        // The first block after the parameter change and the plug-in's installation stays out of
        // the count.
        rig.block();

        std::size_t counted = 0;
        {
            const allocations::ScopedCount count;
            for (int i = 0; i < 1000; ++i)
            {
                // 40 blocks are 20,480 samples, longer than an audition's 16,800, so each note
                // also ends before the next request. The notes cycle through 60, 64 and 68, since
                // 40 % 12 is 4.
                if (i % 40 == 0)
                    rig.processor.published.melodyAudition = 60 + i % 12;
                rig.block();
            }
            // Read inside the scope that counts, while the expectation stands outside it, so the
            // test framework's own allocations do not matter.
            counted = count.count();
        }

        EXPECT_EQ (counted, 0u);
    }
}
