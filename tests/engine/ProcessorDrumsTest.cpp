/*
 * Checks the drum part from the notes of a groove to the sound of the kit. Some tests run a rig
 * over whole bars and compare the note events on channel 10 with a written-out bar. Others drive a
 * processor directly, by triggerDrum and renderDrums or by processBlock, and look into its drum
 * buffer. The kit is loaded in the background, so every test that listens for sound first waits
 * for it.
 */
#include "AllocationCounter.h"
#include "GenerationRig.h"

#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

#include <tuple>

using generationrig::Rig;
using generationrig::setParameter;

namespace
{
    // A missing name fails the test but still returns a valid index, so that the caller can go on.
    int builtInStyleIndex (const char* name)
    {
        const auto& all = styles::builtInStyles();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].name == name)
                return (int) i;

        ADD_FAILURE() << "no style " << name;
        return 0;
    }

    using DrumNote = std::tuple<juce::int64, int, int>; // sample, note, velocity

    // Takes note-ons from the sample "from" up to, but not including, "to". Sorting by sample,
    // then note, then velocity makes the comparison independent of the order of events that share
    // a sample.
    std::vector<DrumNote> drumNoteOns (const std::vector<generationrig::Event>& events, juce::int64 from, juce::int64 to)
    {
        std::vector<DrumNote> notes;
        for (const auto& event : events)
            if (event.on && event.channel == 10 && event.sample >= from && event.sample < to)
                notes.emplace_back (event.sample, event.note, event.velocity);

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** Waits for the drum loader to publish the processor's kit; false after 30 seconds. */
    bool waitForKit (const ChordPlayerProcessor& processor)
    {
        for (int i = 0; i < 1500 && processor.drumKitInUse() == nullptr; ++i)
            juce::Thread::sleep (20);

        return processor.drumKitInUse() != nullptr;
    }

    // Only the first channel is measured. A buffer marked as cleared counts as silent without
    // looking at its samples.
    bool drumBufferSounds (const ChordPlayerProcessor& processor, int numSamples)
    {
        return ! internals (processor).drumBuffer.hasBeenCleared()
               && internals (processor).drumBuffer.getMagnitude (0, 0, numSamples) > 0.0f;
    }

    constexpr juce::int64 barSamples = 96000;     // 4/4 at 120 bpm and 48 kHz
}

TEST (ProcessorDrums, PopGrooveFirstBarAndTheCrashOnPassTwo)
{
    Rig rig (builtInStyleIndex ("Pop 1"));  // no name rule matches: "Поп"
    setParameter (rig.processor, ParameterIds::drumsOn, 1.0f);
    setParameter (rig.processor, ParameterIds::drumComplexity, 0.4f);

    // None of these sizes divides the 6,000 samples of a sixteenth, so strikes fall inside blocks,
    // and the result has to be the same for each size.
    for (const auto blockSize : { 512, 441, 4096 })
    {
        SCOPED_TRACE (blockSize);
        // Five bars are the four of the chain and the first of its second pass.
        const auto events = rig.run (5 * barSamples, blockSize);

        // Sixteenths of 6,000 samples: kick "X.......x", snare "....X.......X", hi-hat "X.x.X.x.…", "x" at 91.
        const std::vector<DrumNote> firstBar {
            { 0, 36, 127 },     { 0, 42, 127 },     { 12000, 42, 91 }, { 24000, 38, 127 }, { 24000, 42, 127 },
            { 36000, 42, 91 },  { 48000, 36, 91 },  { 48000, 42, 127 }, { 60000, 42, 91 }, { 72000, 38, 127 },
            { 72000, 42, 127 }, { 84000, 42, 91 },
        };
        EXPECT_EQ (drumNoteOns (events, 0, barSamples), firstBar);

        // The default chain is four bars: its second pass opens with a crash instead of the hi-hat.
        const std::vector<DrumNote> secondPassStart { { 4 * barSamples, 36, 127 }, { 4 * barSamples, 49, 127 } };
        // The range is a single sample wide, so the list holds just what sounds together on the
        // downbeat: kick 36 and crash 49, with no hi-hat 42.
        EXPECT_EQ (drumNoteOns (events, 4 * barSamples, 4 * barSamples + 1), secondPassStart);

        // Every drum note lasts a tenth of a second.
        for (const auto& event : events)
        {
            // Leaves the snare's note-offs of the first bar. The snare strikes at 24,000 and
            // 72,000, and a tenth of a second is 4,800 samples.
            if (event.on || event.channel != 10 || event.note != 38 || event.sample >= barSamples)
                continue;

            EXPECT_TRUE (event.sample == 24000 + 4800 || event.sample == 72000 + 4800) << event.sample;
        }
    }
}

TEST (ProcessorDrums, DrumsOffPlayNothing)
{
    Rig rig;
    const auto events = rig.run (barSamples, 512);
    EXPECT_TRUE (drumNoteOns (events, 0, barSamples).empty());
}

TEST (ProcessorDrums, BlockPlaysTheDrumsOnlyWhenTheModeSounds)
{
    for (const auto& [mode, sounds] : { std::pair { 1.0f, true }, std::pair { 2.0f, false } })
    {
        SCOPED_TRACE (mode);
        Rig rig;
        setParameter (rig.processor, ParameterIds::drumsOn, 1.0f);
        // Without the kit there would be silence in both modes, and the test could not tell which
        // mode caused it.
        ASSERT_TRUE (waitForKit (rig.processor));
        setParameter (rig.processor, ParameterIds::midiOut, mode);

        // The peak is kept over the whole bar, as a single block may fall between two strikes.
        auto drumPeak = 0.0f;
        const auto events = rig.run (barSamples, 512, [&] (juce::int64 start)
        {
            if (start > 0 && ! internals (rig.processor).drumBuffer.hasBeenCleared())
                drumPeak = juce::jmax (drumPeak, internals (rig.processor).drumBuffer.getMagnitude (0, 0, 512));
        });

        // The notes go out in both modes; only the sound differs.
        EXPECT_FALSE (drumNoteOns (events, 0, barSamples).empty());
        EXPECT_EQ (drumPeak > 0.0f, sounds);
    }
}

TEST (ProcessorDrums, MidiOnlyStartsNoDrumSound)
{
    ChordPlayerProcessor processor;
    setParameter (processor, ParameterIds::drumsOn, 1.0f);
    ASSERT_TRUE (waitForKit (processor));
    processor.prepareToPlay (48000.0, 512);

    // The strike is triggered by hand and processBlock is never called, so no groove can add
    // strikes of its own.
    const auto snare = juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100);

    setParameter (processor, ParameterIds::midiOut, 2.0f);     // "Только MIDI"
    processor.triggerDrum (snare, 0);
    processor.renderDrums (512);
    EXPECT_FALSE (drumBufferSounds (processor, 512));

    setParameter (processor, ParameterIds::midiOut, 1.0f);     // "MIDI и звук"
    // A note-off must not start a sound, even in a mode that sounds.
    processor.triggerDrum (juce::MidiMessage::noteOff (10, 38), 0);
    processor.renderDrums (512);
    EXPECT_FALSE (drumBufferSounds (processor, 512));
    processor.triggerDrum (snare, 0);
    processor.renderDrums (512);
    EXPECT_TRUE (drumBufferSounds (processor, 512));

    // A sound already playing rings on under "MIDI only".
    setParameter (processor, ParameterIds::midiOut, 2.0f);
    // Nothing new is triggered here: the mode decides whether a strike starts, not whether a
    // running sound is rendered.
    processor.renderDrums (512);
    EXPECT_TRUE (drumBufferSounds (processor, 512));
}

TEST (ProcessorDrums, DrummerAndDrumVoicesAllocateNothing)
{
    constexpr int blockSize = 256;
    ChordPlayerProcessor processor;
    testsupport::FakePlayHead host;
    setParameter (processor, ParameterIds::drumsOn, 1.0f);
    setParameter (processor, ParameterIds::drumComplexity, 0.9f);
    setParameter (processor, ParameterIds::humanize, 0.5f);
    setParameter (processor, ParameterIds::humanizeVel, 0.5f);
    ASSERT_TRUE (waitForKit (processor));

    processor.setPlayHead (&host);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The space is reserved before counting, so that growth of the test's own buffer is not taken
    // for an allocation by the processor.
    midi.ensureSize (8192);

    auto block = [&]
    {
        midi.clear();
        processor.processBlock (buffer, midi);
        return drumBufferSounds (processor, blockSize);
    };

    // The first block runs outside the count, so that one-time work at the start is not included.
    block();
    host.samplePosition += blockSize;

    std::size_t counted = 0;
    auto sounded = false;
    {
        const allocations::ScopedCount count;
        // 2,000 blocks of 256 samples are about 10.7 seconds. block() has to stand on the left of
        // the ||; on the right it would no longer run once a sound had been heard.
        for (int i = 0; i < 2000; ++i, host.samplePosition += blockSize)
            sounded = block() || sounded;
        // Read while the counter is still in scope, and before the assertions, which may allocate
        // themselves.
        counted = count.count();
    }

    // The play head is declared after the processor and so destroyed before it; the processor must
    // not keep its address.
    processor.setPlayHead (nullptr);
    EXPECT_TRUE (sounded);
    EXPECT_EQ (counted, 0u);
}
