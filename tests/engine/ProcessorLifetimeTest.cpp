/*
 * Checks what a processor has and reports from construction to destruction: buses, default chain,
 * preferences, buffers, saved state, loaders and threads. Two inputs live outside the instance,
 * the static standalone flag and the stored preferences. Small guard objects set them before a
 * processor is built and put them back or remove them afterwards, so they must be declared first.
 * The sample and drum loaders are shared between instances, so their end is watched through weak
 * pointers that do not keep them alive.
 */
#include <engine/engine.h>
#include <sound/sound.h>
#include <state/state.h>
#include <theory/theory.h>
#include <support/OfflineRender.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

namespace
{
    // The flag is static and would reach every later test in the process. The destructor sets it
    // to false whatever it was before, so these guards cannot be nested.
    struct StandaloneFlag
    {
        explicit StandaloneFlag (bool value) { ChordPlayerProcessor::standaloneProcess = value; }
        ~StandaloneFlag() { ChordPlayerProcessor::standaloneProcess = false; }
    };

    /** Stores preferences for the next construction and removes them afterwards. */
    struct StoredPreferences
    {
        // An empty var stands for a preference that is not stored at all.
        StoredPreferences (const juce::var& scale, const juce::var& language)
        {
            store ("pluginScale", scale);
            store ("language", language);
        }

        ~StoredPreferences()
        {
            LockedPreferences preferences;
            preferences->removeValue ("pluginScale");
            preferences->removeValue ("language");
            preferences->saveIfNeeded();
        }

        static void store (const juce::String& name, const juce::var& value)
        {
            LockedPreferences preferences;
            // Removing the key matters: a value left from an earlier case would otherwise be read
            // in place of the default.
            if (value.isVoid())
                preferences->removeValue (name);
            else
                preferences->setValue (name, value);

            preferences->saveIfNeeded();
        }
    };

    /** True when about 7,000 bytes of note events fit without the buffer moving its storage. */
    bool holdsEventsWithoutGrowing (juce::MidiBuffer& midi)
    {
        // The first event goes in before the address is taken, so that a buffer with no storage
        // yet has some to compare. After that, a changed address means that the buffer had to
        // grow.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto* storage = midi.data.getRawDataPointer();

        for (int i = 1; i < 700; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);

        const auto kept = midi.data.getRawDataPointer() == storage;
        midi.clear();
        return kept;
    }

    // Outputs come first, then inputs. An empty list means that there is no such bus, while a
    // disabled set is a bus that exists but is switched off; the layout test tells the two apart.
    juce::AudioProcessor::BusesLayout layoutOf (std::initializer_list<juce::AudioChannelSet> outputs,
                                                std::initializer_list<juce::AudioChannelSet> inputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& set : outputs)
            layout.outputBuses.add (set);

        for (const auto& set : inputs)
            layout.inputBuses.add (set);

        return layout;
    }
}

TEST (ProcessorLifetime, PluginDeclaresStereoOutputAndSidechain)
{
    ChordPlayerProcessor processor;
    // In these calls true means input and false output. The counts are asserted because getBus
    // returns null for a bus that does not exist.
    ASSERT_EQ (processor.getBusCount (false), 1);
    ASSERT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    // The only input is a side-chain, so hosts must not treat it as the main signal.
    EXPECT_FALSE (processor.getPluginHasMainInput());
}

TEST (ProcessorLifetime, StandaloneDeclaresOnlyAStereoOutput)
{
    // Has to come before the processor, whose buses are fixed by its constructor.
    StandaloneFlag standalone (true);
    ChordPlayerProcessor processor;
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorLifetime, ReportsNameMidiTailAndOneEmptyProgram)
{
    ChordPlayerProcessor processor;
    EXPECT_EQ (processor.getName(), "Quorvelle");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    // Tells the host how long to go on asking for audio after the input has ended, so that notes
    // can ring out.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);
    // One program is reported although there are none to choose from, because some hosts cannot
    // cope with zero.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
}

TEST (ProcessorLifetime, BusLayoutsOfMonoOrStereoAreAcceptedAndOthersRefused)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* what; juce::AudioProcessor::BusesLayout layout; bool accepted; };
    // Switching off the side-chain, or leaving it out, is accepted, but the output has to be
    // there. Three channels on the side-chain are already too many.
    const Case cases[] = {
        { "stereo out, stereo side-chain", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "stereo out, side-chain off", layoutOf ({ Set::stereo() }, { Set::disabled() }), true },
        { "mono out, mono side-chain", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo out only", layoutOf ({ Set::stereo() }, {}), true },
        { "stereo out, four-channel input", layoutOf ({ Set::stereo() }, { Set::discreteChannels (4) }), false },
        { "stereo out, three-channel side-chain", layoutOf ({ Set::stereo() }, { Set::createLCR() }), false },
        { "5.1 out", layoutOf ({ Set::create5point1() }, { Set::stereo() }), false },
        { "no output bus", layoutOf ({}, { Set::stereo() }), false },
        { "output off", layoutOf ({ Set::disabled() }, { Set::stereo() }), false },
    };

    ChordPlayerProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The call only asks about a layout and does not apply it, so one processor can serve all
        // the cases.
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted);
    }
}

TEST (ProcessorLifetime, NewInstanceHoldsTheDefaultChain)
{
    ChordPlayerProcessor processor;
    const auto chain = processor.copyProgression();
    ASSERT_EQ (chain.count, 4);

    // Degrees count from 0, so in C major the four roots are C, E, A and F. Only the second slot
    // has a chord type other than 0.
    const int degrees[] = { 0, 2, 5, 3 };
    const int types[] = { 0, 3, 0, 0 };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        const auto& slot = chain.slots[(size_t) i];
        EXPECT_EQ (slot.degree, degrees[i]);
        EXPECT_EQ (slot.type, types[i]);
        EXPECT_DOUBLE_EQ (slot.bars, 1.0);
        EXPECT_FALSE (slot.chromatic);
        EXPECT_FALSE (slot.rest);
        EXPECT_EQ (slot.keyTo, -1);
        EXPECT_EQ (slot.bassSemi, -1);
    }

    // Slots count from 0, so -1 means that no slot is selected or playing.
    EXPECT_EQ (processor.getSelectedSlot(), -1);
    EXPECT_EQ (processor.published.playingSlot.load(), -1);
    EXPECT_DOUBLE_EQ (processor.published.tempo.load(), 120.0);
    EXPECT_FALSE (processor.published.uiPlaying.load());
}

TEST (ProcessorLifetime, ScaleAndLanguageComeFromThePreferencesWithDefaults)
{
    struct Case { juce::var scale, language; float expectedScale; int expectedLanguage; };
    // A scale of zero or below gives 0.8. Languages 0 to 7 are kept, and anything outside gives 1
    // instead of the nearest valid number: 9 becomes 1, not 7. The two are judged separately, so
    // the last case keeps its scale of 0.9 although its language is refused.
    const Case cases[] = {
        { {}, {}, 0.8f, 1 },
        { 0.0, 9, 0.8f, 1 },
        { -2.0, -1, 0.8f, 1 },
        { 1.1, 4, 1.1f, 4 },
        { 0.5, 0, 0.5f, 0 },
        { 0.9, 7, 0.9f, 7 },
        { 0.9, 8, 0.9f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale.toString() + " " + c.language.toString());
        // Built before the processor, which reads the preferences in its constructor, and
        // destroyed after it.
        const StoredPreferences stored (c.scale, c.language);
        ChordPlayerProcessor processor;
        EXPECT_FLOAT_EQ (processor.uiScale, c.expectedScale);
        EXPECT_EQ (processor.language, c.expectedLanguage);
    }
}

TEST (ProcessorLifetime, PrepareSizesEveryBufferAndAZeroBlockToOneSample)
{
    struct Case { int blockSize, expected; };
    // A host may prepare with a block size of 0; the buffers then still get one sample, so they
    // are never empty.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 2, 2 }, { 512, 512 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blockSize);
        ChordPlayerProcessor processor;
        processor.prepareToPlay (48000.0, c.blockSize);

        for (auto* buffer : { &internals (processor).chordBuffer, &internals (processor).melodyBuffer, &internals (processor).bassBuffer, &internals (processor).drumBuffer })
        {
            EXPECT_EQ (buffer->getNumChannels(), 2);
            EXPECT_EQ (buffer->getNumSamples(), c.expected);
        }

        // The MIDI buffers get their space while preparing, so that ordinary blocks need not
        // allocate on the audio thread.
        for (auto* midi : { &internals (processor).chordMidi, &internals (processor).bassMidi, &internals (processor).hostMidiOut,
                            &internals (processor).generatedMidi, &internals (processor).playedMidi, &internals (processor).deviceBuffers[3] })
            EXPECT_TRUE (holdsEventsWithoutGrowing (*midi));

        EXPECT_DOUBLE_EQ (internals (processor).sampleRate, 48000.0);
        EXPECT_DOUBLE_EQ (internals (processor).drumSampleRate, 48000.0);
        EXPECT_DOUBLE_EQ (processor.hostedPlugin.sampleRate, 48000.0);
        // The hosted plugin is given the host's own number, so here 0 stays 0 and is not raised to
        // 1.
        EXPECT_EQ (processor.hostedPlugin.blockSize, c.blockSize);
    }
}

TEST (ProcessorLifetime, RePreparingMakesTheNextBlockARestart)
{
    ChordPlayerProcessor processor;
    testsupport::FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        // Each block starts where the last one ended, so by the fourth there is no jump left that
        // could count as a restart.
        playHead.samplePosition = i * 512;
        processor.processBlock (buffer, midi);
    }
    EXPECT_FALSE (internals (processor).blockValues.restart);

    processor.prepareToPlay (44100.0, 256);
    // Sample 2,048 is exactly where playback would have gone on. The restart can therefore only
    // come from preparing again, not from a jump in position.
    playHead.samplePosition = 4 * 512;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (internals (processor).blockValues.restart);
    // The play head is destroyed before the processor, so it is taken away first.
    processor.setPlayHead (nullptr);
}

TEST (ProcessorLifetime, HostSequencesKeepTheState)
{
    juce::MemoryBlock saved;
    {
        // The source is destroyed before its state is loaded, so only the saved bytes can carry
        // the values over.
        ChordPlayerProcessor source;
        // Parameters take values from 0 to 1, so the key and the tempo are converted from their
        // own ranges first.
        source.parameters.getParameter ("key")->setValueNotifyingHost (source.parameters.getParameter ("key")->convertTo0to1 (7.0f));
        source.parameters.getParameter ("tempo")->setValueNotifyingHost (source.parameters.getParameter ("tempo")->convertTo0to1 (97.0f));
        source.getStateInformation (saved);
    }
    ASSERT_GT (saved.getSize(), 0u);

    ChordPlayerProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // The state arrives after preparing, an order that hosts do use; it must be taken over all the
    // same.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock again;
    processor.getStateInformation (again);
    // Compared byte for byte, so the state must not hold anything that differs between instances
    // or from one save to the next.
    EXPECT_EQ (again, saved);

    // Hosts may select the only program right after loading; that must not reset anything.
    processor.setCurrentProgram (0);
    juce::MemoryBlock afterProgram;
    processor.getStateInformation (afterProgram);
    EXPECT_EQ (afterProgram, saved);
    EXPECT_FLOAT_EQ (processor.parameterValues().key->load(), 7.0f);
    EXPECT_FLOAT_EQ (processor.parameterValues().tempo->load(), 97.0f);
}

TEST (ProcessorLifetime, InstancesShareBothLoadersThatStopWithTheLast)
{
    std::weak_ptr<synth::SampleBank> firstSamples;
    std::weak_ptr<drums::Bank> firstDrums;
    {
        // Held by pointer so that the first instance can be destroyed while the second still uses
        // the loaders.
        auto first = std::make_unique<ChordPlayerProcessor>();
        auto second = std::make_unique<ChordPlayerProcessor>();
        EXPECT_EQ (internals (*first).sampleBank, internals (*second).sampleBank);
        EXPECT_EQ (internals (*first).drumBank, internals (*second).drumBank);
        EXPECT_TRUE (internals (*first).sampleBank->isThreadRunning());
        EXPECT_TRUE (internals (*first).drumBank->isThreadRunning());
        firstSamples = internals (*first).sampleBank;
        firstDrums = internals (*first).drumBank;

        first.reset();
        // The second instance still owns the loaders, so the end of the first must neither free
        // them nor stop their threads.
        ASSERT_FALSE (firstSamples.expired());
        ASSERT_FALSE (firstDrums.expired());
        EXPECT_TRUE (internals (*second).sampleBank->isThreadRunning());
        EXPECT_TRUE (internals (*second).drumBank->isThreadRunning());
    }
    EXPECT_TRUE (firstSamples.expired());
    EXPECT_TRUE (firstDrums.expired());

    // Once the shared loaders are gone, the next instance has to start new ones and not find the
    // expired ones.
    ChordPlayerProcessor third;
    EXPECT_TRUE (internals (third).sampleBank->isThreadRunning());
    EXPECT_TRUE (internals (third).drumBank->isThreadRunning());
}

TEST (ProcessorLifetime, SynthesisersHoldTheirVoicesAndOneSoundEach)
{
    ChordPlayerProcessor processor;
    // The synthesiser is held by reference, so the table looks at the processor's own objects.
    struct Case { const char* what; synth::Synthesiser& synth; int voices; };
    const Case cases[] = { { "chords", internals (processor).chordSynth, 40 }, { "melody", internals (processor).melodySynth, 16 },
                           { "bass", internals (processor).bassSynth, 12 }, { "bass on the chord sound", internals (processor).chordBassSynth, 12 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.synth.getNumVoices(), c.voices);
        EXPECT_NE (c.synth.getVoice (0), nullptr);
    }

    // The addresses are compared: the default style is entry 9 of the built-in table itself, not a
    // copy of it.
    EXPECT_EQ (&processor.currentStyle(), &styles::builtInStyles()[9]);
}

TEST (ProcessorLifetime, LoadersAreAskedForTheSoundRowsOfEachPart)
{
    ChordPlayerProcessor processor;
    auto set = [&processor] (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // The parameter takes a value from 0 to 1, so the row number is converted first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };

    // A row of -1 means that nothing needs loading for that part. The drum kit is -1 as well for
    // as long as the drums are off.
    EXPECT_EQ (processor.soundRowFor (0), 0);
    EXPECT_EQ (processor.soundRowFor (1), 2);
    EXPECT_EQ (processor.soundRowFor (2), -1); // the bass plays the chord sound
    EXPECT_EQ (processor.drumKitWanted(), -1);

    set ("bassSound", 1.0f);
    set ("chordSound", 12.0f);
    set ("drumsOn", 1.0f);
    // The bass setting is one ahead of its row, as its first entry is the chord sound: 1 gives row
    // 0. The chord setting is the row itself, so 12 gives 12.
    EXPECT_EQ (processor.soundRowFor (2), 0);
    EXPECT_EQ (processor.soundRowFor (0), 12);
    EXPECT_EQ (processor.drumKitWanted(), 3);
}

TEST (ProcessorLifetime, HundredConstructionsInARowLeakNothingAndStopEveryThread)
{
    for (int i = 0; i < 100; ++i)
    {
        // Declared outside the inner block, so that they can still be asked after the processor
        // has gone.
        std::weak_ptr<synth::SampleBank> samples;
        std::weak_ptr<drums::Bank> drums;
        {
            ChordPlayerProcessor processor;
            processor.prepareToPlay (44100.0, 256);
            samples = internals (processor).sampleBank;
            drums = internals (processor).drumBank;
            // Neither construction nor preparing may start the take thread, unlike the loader
            // threads.
            EXPECT_FALSE (processor.takeThread.isThreadRunning());
            processor.releaseResources();
        }
        // Stops at the first round that leaks: a loader still alive would be shared by the next
        // instance and blur every later round.
        ASSERT_TRUE (samples.expired()) << i;
        ASSERT_TRUE (drums.expired()) << i;
    }
}
