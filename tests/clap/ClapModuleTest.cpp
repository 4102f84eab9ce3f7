/*
 * Loads the built CLAP module through a test host and checks it from outside: descriptor,
 * extensions, parameters, state, processing and event loop. Expected values come from a processor
 * built directly in the test process and, for the song comparison, from the VST3 bundle loaded
 * through JUCE. Tests on the fixture start with an initialised but inactive instance, so those
 * that expect sound activate it first. Parameter changes travel as CLAP events addressed by hashed
 * ids, and rendered notes are collected at absolute sample positions. The event loop tests build
 * hosts of their own to choose between descriptors and timers.
 */
#include "AllocationCounter.h"
#include "ClapTestHost.h"

#include <engine/engine.h>
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <set>

using namespace claptest;

namespace
{
    constexpr const char* modulePath = QUORVELLE_CLAP_MODULE;
    constexpr double sampleRate = 48000.0;
    constexpr std::uint32_t maxFrames = 512;

    /** The processor as the shared code builds it for a plug-in, for comparing what the host sees. */
    std::unique_ptr<ChordPlayerProcessor> referenceProcessor()
    {
        // The flag is static, so it is set before construction for the constructor to see it, and
        // it stays false for the rest of the test process. The caller owns the returned processor;
        // changing its parameters does not touch the instance in the module.
        ChordPlayerProcessor::standaloneProcess = false;
        return std::make_unique<ChordPlayerProcessor>();
    }

    // Derives the CLAP id from the parameter's string id. The cast binds before the mask, so a
    // negative hash is first turned into its unsigned form and then loses its top bit: a hash of
    // -1 becomes 0xffffffff and then 0x7fffffff. Ids built here therefore never exceed 0x7fffffff.
    clap::id idOf (const char* parameterId)
    {
        return (clap::id) juce::String (parameterId).hashCode() & 0x7fffffffu;
    }

    // Gives each test a freshly loaded module, a host and one instance. The members are declared
    // in order of dependence: the instance is built from the module and the host, so both have to
    // outlive it.
    class ClapPlugin : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, which is why the tests
            // use the instance without checking it again.
            ASSERT_NE (module.entry, nullptr) << modulePath << ": " << module.error;
            ASSERT_NE (module.factory, nullptr);
            instance = std::make_unique<Instance> (module, host);
            ASSERT_NE (instance->plugin, nullptr);
            ASSERT_TRUE (instance->initialised);
        }

        // The instance ends here, while the host and the module it was built from still exist.
        // Resetting an empty pointer is harmless, so this also holds when SetUp stopped early.
        void TearDown() override { instance.reset(); }

        /** Plays blocks from a sample position, collecting the note events and the audio. */
        struct Render
        {
            std::vector<std::pair<std::int64_t, clap::event_note>> notes;
            std::vector<float> left, right;
        };

        /** The song of the render tests: the generated parts go to the host as well as to the built-in sound
            (midiOut 1), which is synthesised (rows 17 and 18), so that it sounds without the samples file. */
        static constexpr std::pair<const char*, float> songSettings[] = {
            { ParameterIds::midiOut, 1.0f }, { ParameterIds::chordSound, 17.0f }, { ParameterIds::melodySound, 18.0f } };

        // Appends the song settings at time 0. The values are plain ones, so 17 goes out as 17 and
        // not as a fraction of the range. Call it before adding later events when the list should
        // stay in time order.
        static void sendMidiToHost (InputEvents& events)
        {
            for (const auto& [id, value] : songSettings)
                events.paramValue (0, idOf (id), (double) value);
        }

        // Runs consecutive blocks on one buffer and joins their results. Every call starts again
        // at sample 0, so two renders can be compared directly. The given events go into block 0
        // alone, and their times count from its start. The instance must be active already, or
        // each block fails the expectation on its status.
        Render render (int numBlocks, double bpm, bool playing, const InputEvents* firstBlockEvents = nullptr)
        {
            Render result;
            Block block (maxFrames);
            InputEvents none;
            OutputEvents out;

            for (int b = 0; b < numBlocks; ++b)
            {
                const auto start = (std::int64_t) b * maxFrames;
                block.setTransport (start, sampleRate, bpm, playing);
                out.clear();
                EXPECT_EQ (block.run (instance->plugin, b == 0 && firstBlockEvents != nullptr ? *firstBlockEvents : none, out),
                           clap::processContinue);

                // Event times are relative to their block and become absolute here: a note at time
                // 100 in block 3 is stored at 3 * 512 + 100 = 1636.
                for (const auto& note : out.notes())
                    result.notes.emplace_back (start + note.header.time, note);

                // The buffer is reused by the next block, so the audio is copied out before the
                // loop goes on.
                result.left.insert (result.left.end(), block.out[0].begin(), block.out[0].begin() + maxFrames);
                result.right.insert (result.right.end(), block.out[1].begin(), block.out[1].begin() + maxFrames);
            }

            return result;
        }

        ClapModule module { modulePath };
        TestHost host;
        std::unique_ptr<Instance> instance;
    };
}

//==============================================================================
TEST (ClapModule, FactoryListsOneInstrumentUnderItsPinnedId)
{
    ClapModule module (modulePath);
    ASSERT_NE (module.entry, nullptr) << module.error;
    EXPECT_EQ (module.entry->clap_version.major, 1u);
    ASSERT_NE (module.factory, nullptr);
    // A host may ask for factories the module does not know; the answer is null, not the plug-in
    // factory.
    EXPECT_EQ (module.entry->get_factory ("clap.no-such-factory"), nullptr);

    ASSERT_EQ (module.factory->get_plugin_count (module.factory), 1u);
    // With one plug-in the valid index is 0, so index 1 is the first one past the end.
    EXPECT_EQ (module.factory->get_plugin_descriptor (module.factory, 1), nullptr);

    const auto* descriptor = module.factory->get_plugin_descriptor (module.factory, 0);
    ASSERT_NE (descriptor, nullptr);

    // Hosts store the id in their projects: it must never change.
    EXPECT_STREQ (descriptor->id, "com.dovrinkestrane.quorvelle");
    EXPECT_STREQ (descriptor->name, "Quorvelle");
    EXPECT_STREQ (descriptor->vendor, "Dovrin Kestrane");
    EXPECT_STREQ (descriptor->version, "1.3.2");
    EXPECT_EQ (descriptor->clap_version.major, 1u);

    std::vector<std::string> features;
    // The feature list has no count: it ends at a null pointer, and the loop also accepts a
    // missing list. The comparison below fixes the order as well as the content.
    for (auto* const* f = descriptor->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "note-effect", "utility" }));

    TestHost host;
    // Creation looks at the requested id even though the factory has a single plug-in to offer,
    // and a null id gets null as well.
    EXPECT_EQ (module.factory->create_plugin (module.factory, host.table(), "com.example.other"), nullptr);
    EXPECT_EQ (module.factory->create_plugin (module.factory, host.table(), nullptr), nullptr);
}

TEST_F (ClapPlugin, UnknownExtensionsAreNullAndTheGuiFollowsTheEditor)
{
    // Two of these ids begin like real ones, so a lookup that compared just the beginning of the
    // string would be caught.
    for (const char* id : { "clap.no-such-extension", "", "clap.audio-ports.draft", "clap.params/2" })
        EXPECT_EQ (instance->plugin->get_extension (instance->plugin, id), nullptr) << id;
    EXPECT_EQ (instance->plugin->get_extension (instance->plugin, nullptr), nullptr);

    for (const char* id : { clap::extAudioPorts, clap::extNotePorts, clap::extParams, clap::extState, clap::extLatency,
                            clap::extTail, clap::extTimerSupport, clap::extPosixFdSupport })
        EXPECT_NE (instance->plugin->get_extension (instance->plugin, id), nullptr) << id;

    // The GUI extension is expected exactly when the processor reports an editor, so the test
    // holds for builds with and without one.
    const bool hasEditor = referenceProcessor()->hasEditor();
    EXPECT_EQ (instance->plugin->get_extension (instance->plugin, clap::extGui) != nullptr, hasEditor);
}

TEST_F (ClapPlugin, DeclaresStereoOutputSideChainAndNotePorts)
{
    const auto* audio = instance->extension<clap::plugin_audio_ports> (clap::extAudioPorts);
    ASSERT_NE (audio, nullptr);
    ASSERT_EQ (audio->count (instance->plugin, false), 1u);
    ASSERT_EQ (audio->count (instance->plugin, true), 1u);

    clap::audio_port_info info {};
    ASSERT_TRUE (audio->get (instance->plugin, 0, false, &info));
    EXPECT_STREQ (info.name, "Output");
    EXPECT_EQ (info.channel_count, 2u);
    EXPECT_STREQ (info.port_type, clap::portStereo);
    EXPECT_NE (info.flags & clap::audioPortIsMain, 0u);
    // The same info struct is filled again for the input port below, so the output's id is kept
    // aside for the comparison.
    const auto outputId = info.port_id;

    ASSERT_TRUE (audio->get (instance->plugin, 0, true, &info));
    EXPECT_STREQ (info.name, "Sidechain");
    EXPECT_EQ (info.channel_count, 2u);
    // The side chain must not be flagged as a main port; a host could otherwise route the track's
    // own signal into it.
    EXPECT_EQ (info.flags & clap::audioPortIsMain, 0u);
    EXPECT_NE (info.port_id, outputId);
    EXPECT_FALSE (audio->get (instance->plugin, 1, true, &info));

    const auto* notes = instance->extension<clap::plugin_note_ports> (clap::extNotePorts);
    ASSERT_NE (notes, nullptr);
    // The two directions are counted and queried separately, and each has to offer both dialects
    // while preferring CLAP's own note events.
    for (bool isInput : { true, false })
    {
        ASSERT_EQ (notes->count (instance->plugin, isInput), 1u);
        clap::note_port_info port {};
        ASSERT_TRUE (notes->get (instance->plugin, 0, isInput, &port));
        EXPECT_NE (port.supported_dialects & clap::noteDialectClap, 0u);
        EXPECT_NE (port.supported_dialects & clap::noteDialectMidi, 0u);
        EXPECT_EQ (port.preferred_dialect, (std::uint32_t) clap::noteDialectClap);
        EXPECT_FALSE (notes->get (instance->plugin, 1, isInput, &port));
    }
}

TEST_F (ClapPlugin, ReportsNoLatencyAndTheTailOfTheVst3Module)
{
    // The tail is reported in samples, so it depends on the sample rate, which the plug-in learns
    // on activation.
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));
    EXPECT_EQ (instance->extension<clap::plugin_latency> (clap::extLatency)->get (instance->plugin), 0u);
    const auto tailSeconds = referenceProcessor()->getTailLengthSeconds();
    // Seconds are rounded up to whole samples so that the tail is never cut short: 1.00001 s at
    // 48000 Hz is 48000.48 samples and is reported as 48001.
    EXPECT_EQ (instance->extension<clap::plugin_tail> (clap::extTail)->get (instance->plugin),
               (std::uint32_t) std::ceil (tailSeconds * sampleRate));
}

//==============================================================================
TEST_F (ClapPlugin, ParametersMatchTheHostParametersOfTheProcessor)
{
    const auto* params = instance->extension<clap::plugin_params> (clap::extParams);
    ASSERT_NE (params, nullptr);

    const auto reference = referenceProcessor();
    const auto& expected = reference->getParameters();
    // The count is pinned as a number on both sides. A parameter added to the processor would
    // appear in both lists, and the test would still fail until the number here is changed.
    ASSERT_EQ (params->count (instance->plugin), 54u);
    ASSERT_EQ (expected.size(), 54);

    std::set<clap::id> ids;
    for (std::uint32_t i = 0; i < 54; ++i)
    {
        clap::param_info info {};
        ASSERT_TRUE (params->get_info (instance->plugin, i, &info));
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (expected[(int) i]);
        ASSERT_NE (parameter, nullptr);
        SCOPED_TRACE (parameter->getParameterID().toStdString());

        // The VST3 module's ids, so automation keeps its meaning in both formats.
        EXPECT_EQ (info.param_id, idOf (parameter->getParameterID().toRawUTF8()));
        // Ids are hashes, so two parameters could in principle collide. A set drops duplicates,
        // which makes its size of 54 after the loop the proof that they are all different.
        ids.insert (info.param_id);
        EXPECT_EQ (juce::String::fromUTF8 (info.name), parameter->getName (255));

        const auto range = parameter->getNormalisableRange();
        EXPECT_DOUBLE_EQ (info.min_value, range.start);
        EXPECT_DOUBLE_EQ (info.max_value, range.end);
        // JUCE keeps the default as a fraction from 0 to 1 while CLAP reports plain values, so it
        // is converted through the range first. In a range from 0 to 10, a stored 0.25 would be
        // expected as 2.5.
        EXPECT_NEAR (info.default_value, range.convertFrom0to1 (parameter->getDefaultValue()), 1e-6);
        EXPECT_EQ ((info.flags & clap::paramIsAutomatable) != 0, parameter->isAutomatable());
        EXPECT_EQ ((info.flags & clap::paramIsStepped) != 0, parameter->isDiscrete() || parameter->isBoolean());

        double value = -1.0;
        // The instance is untouched so far, so each current value must equal its default. Starting
        // from -1 keeps a call that writes nothing from passing as a value of 0.
        ASSERT_TRUE (params->get_value (instance->plugin, info.param_id, &value));
        EXPECT_NEAR (value, info.default_value, 1e-6);

        // Each value reads as the processor writes it, and the text reads back to the value.
        for (const double plain : { info.min_value, info.max_value, info.default_value })
        {
            char text[256] {};
            ASSERT_TRUE (params->value_to_text (instance->plugin, info.param_id, plain, text, sizeof (text)));
            EXPECT_EQ (juce::String::fromUTF8 (text), parameter->getText (range.convertTo0to1 ((float) plain), 255));

            double back = -1.0;
            ASSERT_TRUE (params->text_to_value (instance->plugin, info.param_id, text, &back));
            // Text is rounded for display, so reading it back may miss by a little over one
            // percent of the range: 0.011 for a range from 0 to 1. The tiny constant keeps the
            // margin above zero.
            EXPECT_NEAR (back, plain, (info.max_value - info.min_value) * 0.011 + 1e-9) << text;
        }
    }

    EXPECT_EQ (ids.size(), 54u);
    clap::param_info info {};
    // Valid indices run from 0 to 53, so 54 is the first to be refused.
    EXPECT_FALSE (params->get_info (instance->plugin, 54, &info));
    double value = 0.0;
    // This id has its top bit set, which idOf always clears, so it cannot belong to a parameter.
    EXPECT_FALSE (params->get_value (instance->plugin, 0xfffffff0u, &value));
    char text[8] {};
    EXPECT_FALSE (params->value_to_text (instance->plugin, 0xfffffff0u, 0.0, text, sizeof (text)));
}

TEST_F (ClapPlugin, ParameterEventsTakeEffectAndAreNotEchoed)
{
    const auto* params = instance->extension<clap::plugin_params> (clap::extParams);
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));

    // One parameter change: the plain value sent and the plain value the plug-in must report
    // afterwards.
    struct Case
    {
        const char* id;
        double sent;
        double expected;
    };

    // Out-of-range and non-finite values are clamped to the parameter's range.
    const Case cases[] = {
        { ParameterIds::drumVolume, 0.25, 0.25 },
        { ParameterIds::tempo, 90.0, 90.0 },
        { ParameterIds::key, 5.0, 5.0 },
        { ParameterIds::drumsOn, 0.0, 0.0 },
        { ParameterIds::reverb, 7.0, 1.0 },
        { ParameterIds::melodyVolume, std::nan (""), 0.0 },
    };

    InputEvents events;
    // The changes sit at sample 17, inside the block and not on its first sample, and have to be
    // in force once the block is done.
    for (const auto& c : cases)
        events.paramValue (17, idOf (c.id), c.sent);

    Block block (maxFrames);
    block.setTransport (0, sampleRate, 120.0, false);
    OutputEvents out;
    // The transport is stopped here: parameter events have to be taken whether or not the song
    // plays.
    ASSERT_EQ (block.run (instance->plugin, events, out), clap::processContinue);

    for (const auto& c : cases)
    {
        double value = -1.0;
        ASSERT_TRUE (params->get_value (instance->plugin, idOf (c.id), &value)) << c.id;
        EXPECT_NEAR (value, c.expected, 1e-6) << c.id;
    }

    // A host records what a plug-in sends out, so returning its own changes could write automation
    // over automation. For the same reason no flush may be requested.
    EXPECT_TRUE (out.paramValues().empty()) << "the host's own values came back";
    EXPECT_EQ (host.flushRequests, 0);

    // The same through a flush outside processing.
    instance->deactivate();
    // While the plug-in is inactive no process call can carry events, so flush is the way for
    // values to get in. 0.75 differs from the 0.25 set above, so a flush that did nothing would
    // show.
    InputEvents flushed;
    flushed.paramValue (0, idOf (ParameterIds::drumVolume), 0.75);
    out.clear();
    params->flush (instance->plugin, flushed.list(), out.list());
    double value = -1.0;
    ASSERT_TRUE (params->get_value (instance->plugin, idOf (ParameterIds::drumVolume), &value));
    EXPECT_NEAR (value, 0.75, 1e-6);
    EXPECT_TRUE (out.paramValues().empty());
}

//==============================================================================
TEST_F (ClapPlugin, StateMovesToASecondInstanceByteForByte)
{
    const auto* params = instance->extension<clap::plugin_params> (clap::extParams);
    InputEvents changes;
    changes.paramValue (0, idOf (ParameterIds::key), 7.0);
    changes.paramValue (0, idOf (ParameterIds::swing), 0.4);
    OutputEvents out;
    // The instance was never activated: the edits arrive by flush and must be part of the state
    // saved next.
    params->flush (instance->plugin, changes.list(), out.list());

    const auto saved = instance->saveState();
    ASSERT_FALSE (saved.empty());

    // The bytes are the processor's own, as the VST3 module's processor writes them.
    {
        auto reference = referenceProcessor();
        for (auto* parameter : reference->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            // The reference gets the same edits as the instance, as fractions of the range, since
            // that is what JUCE's setter takes. If one side were edited differently, the byte
            // comparison below would fail.
            if (ranged->getParameterID() == ParameterIds::key)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (7.0f));
            if (ranged->getParameterID() == ParameterIds::swing)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (0.4f));
        }
        juce::MemoryBlock expected;
        reference->getStateInformation (expected);
        EXPECT_EQ (saved, std::vector<std::uint8_t> ((const std::uint8_t*) expected.getData(),
                                                     (const std::uint8_t*) expected.getData() + expected.getSize()));
    }

    Instance second (module, host);
    ASSERT_TRUE (second.initialised);
    // Loading changes values behind the host's back, so the plug-in has to ask for a rescan. The
    // counter is read beforehand because the host is shared with the first instance, and just the
    // increase counts.
    const auto rescansBefore = host.rescans;
    ASSERT_TRUE (second.loadState (saved));
    EXPECT_GT (host.rescans, rescansBefore);
    EXPECT_EQ (second.saveState (1), saved);

    double value = -1.0;
    ASSERT_TRUE (second.extension<clap::plugin_params> (clap::extParams)->get_value (second.plugin, idOf (ParameterIds::key), &value));
    EXPECT_NEAR (value, 7.0, 1e-6);

    // A state copied out of the VST3 module carries the framework's trailer; it loads as the same state.
    juce::MemoryOutputStream trailer;
    // Builds the layout state, eight zero bytes, record, record size as eight bytes, and a
    // 15-character tag. A reader can work back from the end: the tag shows that a trailer is
    // present, and the size before it tells where the record starts. The size covers the record
    // alone, so the eight zero bytes have to be removed separately.
    trailer.write (saved.data(), saved.size());
    juce::MemoryOutputStream record;
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (record);
    trailer.writeInt64 (0);
    trailer.write (record.getData(), record.getDataSize());
    trailer.writeInt64 ((juce::int64) record.getDataSize());
    trailer << "JUCEPrivateData";
    const std::vector<std::uint8_t> fromVst3 ((const std::uint8_t*) trailer.getData(),
                                              (const std::uint8_t*) trailer.getData() + trailer.getDataSize());

    Instance third (module, host);
    ASSERT_TRUE (third.loadState (fromVst3));
    // Saving again must give the bytes without the trailer, otherwise a state would grow as it
    // moves between the formats.
    EXPECT_EQ (third.saveState(), saved);
}

TEST_F (ClapPlugin, AStreamThatFailsMidwayIsRefusedAndTheOldStateKept)
{
    const auto before = instance->saveState();
    ASSERT_GT (before.size(), 100u);

    // The offered state comes from a separate instance with its key set to 3, so the parameters of
    // the instance under test are touched by nothing but the failing loads.
    Instance other (module, host);
    const auto* params = other.extension<clap::plugin_params> (clap::extParams);
    InputEvents changes;
    changes.paramValue (0, idOf (ParameterIds::key), 3.0);
    OutputEvents out;
    params->flush (other.plugin, changes.list(), out.list());
    auto changed = other.saveState();

    // The break comes at once, halfway, and one byte before the end. The last is the strictest:
    // nearly everything has arrived, and still nothing may be applied.
    for (const long failAfter : { 0L, (long) changed.size() / 2, (long) changed.size() - 1 })
    {
        EXPECT_FALSE (instance->loadState (changed, failAfter)) << failAfter;
        EXPECT_EQ (instance->saveState(), before) << failAfter;
    }

    // An empty state is a failed load too, not an accepted reset.
    EXPECT_FALSE (instance->loadState ({}));
    EXPECT_EQ (instance->saveState(), before);

    // A write stream that fails makes the save fail instead of handing over half a state.
    clap::ostream broken {};
    // A negative result is how a CLAP stream reports an error. Save has to pass that on, because
    // the host would otherwise store a project it cannot restore.
    broken.write = [] (const clap::ostream*, const void*, std::uint64_t) -> std::int64_t { return -1; };
    EXPECT_FALSE (instance->extension<clap::plugin_state> (clap::extState)->save (instance->plugin, &broken));
}

//==============================================================================
TEST_F (ClapPlugin, OddProcessCallsStayInsideTheHostsBuffers)
{
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));
    InputEvents none;
    OutputEvents out;

    // Zero frames: values still apply, nothing is written.
    {
        Block empty (0, 64);
        InputEvents change;
        change.paramValue (0, idOf (ParameterIds::drumVolume), 0.5);
        EXPECT_EQ (empty.run (instance->plugin, change, out), clap::processContinue);
        EXPECT_TRUE (empty.guardsIntact());
        double value = 0.0;
        instance->extension<clap::plugin_params> (clap::extParams)->get_value (instance->plugin, idOf (ParameterIds::drumVolume), &value);
        EXPECT_NEAR (value, 0.5, 1e-6);
    }

    // More frames than announced, with events past the announced size: processed in parts, events all taken.
    {
        // This gives 1636 frames, three full blocks of 512 and a rest of 100, so both whole parts
        // and a short last part occur.
        const std::uint32_t frames = maxFrames * 3 + 100;
        Block big (frames, 256);
        big.setTransport (0, sampleRate, 120.0, true);
        InputEvents notes;
        // The first note lies at 1626, in the short last part; the second at 1686, past the end of
        // the 1636 frames.
        notes.noteOn (frames - 10, 64, 0.8);
        notes.noteOn (frames + 50, 65, 0.8);
        out.clear();
        EXPECT_EQ (big.run (instance->plugin, notes, out), clap::processContinue);
        EXPECT_TRUE (big.guardsIntact());
        // Output times must refer to the whole call and not to the part that produced them. A part
        // that forgot its offset would start again near 0 and break the order checked next.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_LT (out[i].time, frames);
        for (std::size_t i = 1; i < out.size(); ++i)
            EXPECT_LE (out[i - 1].time, out[i].time) << "output events out of time order";
    }

    // No events list, no transport, no output events, no inputs.
    {
        Block block (maxFrames, 64);
        block.sendTransport = false;
        // The struct is filled by hand because value-initialisation leaves all its pointers null.
        // Only the frame count and the one output are set, so the plug-in has to check the rest
        // before use.
        clap::process_data data {};
        data.frames_count = maxFrames;
        data.audio_outputs = &block.outputs;
        data.audio_outputs_count = 1;
        EXPECT_EQ (instance->plugin->process (instance->plugin, &data), clap::processContinue);
        EXPECT_TRUE (block.guardsIntact());
        // The finite check asserts instead of expecting, so a bad block gives one failure and not
        // one for each sample.
        for (float sample : block.out[0])
            ASSERT_TRUE (std::isfinite (sample));
    }

    // A null process struct has no buffers to work on, so it yields an error status and not a
    // crash.
    EXPECT_EQ (instance->plugin->process (instance->plugin, nullptr), clap::processError);
}

TEST_F (ClapPlugin, ProcessingWhileInactiveIsRefused)
{
    Block block (64, 16);
    InputEvents none;
    OutputEvents out;
    // The fixture initialises the instance but does not activate it, so this call comes before the
    // plug-in has been given a sample rate or a block size.
    EXPECT_EQ (block.run (instance->plugin, none, out), clap::processError);
    EXPECT_TRUE (block.guardsIntact());
}

//==============================================================================
TEST_F (ClapPlugin, PlayingTransportSendsTheChainsNotesOut)
{
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));

    // Four bars at 120 bpm: the default chain plays its chords and bass on the note port.
    InputEvents first;
    sendMidiToHost (first);
    // 752 blocks of 512 are 385024 samples, just over the 384000 that four bars last at this
    // tempo.
    const auto played = render (4 * 188, 120.0, true, &first);
    ASSERT_FALSE (played.notes.empty());

    std::set<int> channels;
    int noteOns = 0;
    for (const auto& [sample, note] : played.notes)
    {
        channels.insert (note.channel);
        EXPECT_GE (note.key, 0);
        EXPECT_LE (note.key, 127);
        if (note.header.type == clap::eventNoteOn)
        {
            ++noteOns;
            EXPECT_GT (note.velocity, 0.0);
            EXPECT_LE (note.velocity, 1.0);
        }
    }
    EXPECT_GT (noteOns, 8);
    // CLAP counts channels from 0, so channel 0 here is MIDI channel 1.
    EXPECT_TRUE (channels.count (0) > 0) << "no chords on channel 1";

    float peak = 0.0f;
    for (float s : played.left)
        peak = std::max (peak, std::abs (s));
    // The lower bound shows that the built-in sound plays along with the notes sent out; the upper
    // one keeps the output within full scale.
    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 1.0f);

    // Stopped, the chain stays silent.
    instance->deactivate();
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));
    const auto stopped = render (40, 120.0, false, &first);
    int stoppedOns = 0;
    for (const auto& entry : stopped.notes)
        stoppedOns += entry.second.header.type == clap::eventNoteOn ? 1 : 0;
    EXPECT_EQ (stoppedOns, 0);
}

TEST_F (ClapPlugin, PlaysTheSameSongAsTheVst3Module)
{
    const juce::File bundle (juce::String (QUORVELLE_VST3_BUNDLE));
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto vst3 = format.createInstanceFromDescription (*found[0], sampleRate, (int) maxFrames, error);
    ASSERT_NE (vst3, nullptr) << error;
    vst3->enableAllBuses();

    constexpr int bars = 4;
    // A bar is 187.5 blocks and is rounded up, so a window of 188 blocks holds 96256 samples and
    // each one starts 256 samples later against the bar line than the one before. Both renders are
    // cut the same way, so the comparison stays fair.
    constexpr int blocksPerBar = 188; // 2 s at 120 bpm = 96000 samples
    const int numBlocks = bars * blocksPerBar;

    // The same song: generated parts to the host too, and a few played notes, at the same samples.
    struct Played { std::uint32_t time; int key; bool on; };
    // All four times lie below 512, the last on the final sample of the block, because the CLAP
    // render passes its events to block 0 only.
    const Played played[] = { { 100, 72, true }, { 300, 72, false }, { 400, 76, true }, { 511, 76, false } };

    // The VST3 module lists the processor's parameters in the processor's order.
    const auto reference = referenceProcessor();
    for (const auto& [id, value] : songSettings)
    {
        for (auto* parameter : reference->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged->getParameterID() != id)
                continue;

            // The hosted parameter is found by its index in the reference processor. It takes a
            // fraction of the range, whereas the CLAP event for the same setting carries the plain
            // value.
            auto* hosted = vst3->getParameters()[parameter->getParameterIndex()];
            ASSERT_NE (hosted, nullptr);
            hosted->setValue (ranged->convertTo0to1 (value));
        }
    }

    std::vector<testsupport::RenderedEvent> vst3Input;
    InputEvents clapInput;
    sendMidiToHost (clapInput);
    for (const auto& p : played)
    {
        vst3Input.push_back ({ (juce::int64) p.time, p.on ? juce::MidiMessage::noteOn (1, p.key, (juce::uint8) 100)
                                                          : juce::MidiMessage::noteOff (1, p.key) });
        if (p.on)
            clapInput.noteOn (p.time, p.key, 100.0 / 127.0);
        else
            clapInput.noteOff (p.time, p.key);
    }

    testsupport::FakePlayHead playHead;
    testsupport::RenderSettings settings;
    settings.sampleRate = sampleRate;
    settings.blockSize = (int) maxFrames;
    settings.numBlocks = numBlocks;
    // Each side first takes the settings in while stopped and lets its loaders prepare the sounds they ask
    // for and its message thread compose the melody, so that both renders start from the same song. The VST3
    // module runs the framework's message thread of its own; the CLAP module's runs when the host serves it.
    const auto settle = [] { juce::Thread::sleep (2500); };

    testsupport::RenderSettings preroll = settings;
    preroll.numBlocks = 4;
    playHead.isPlaying = false;
    // The stopped pre-roll delivers the settings to the processor, and waiting comes after it:
    // without a block, the loaders would not yet know which sounds to prepare.
    testsupport::render (*vst3, playHead, preroll);
    settle();
    playHead.isPlaying = true;
    const auto viaVst3 = testsupport::render (*vst3, playHead, settings, vst3Input);

    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));
    InputEvents settingsOnly;
    sendMidiToHost (settingsOnly);
    render (4, 120.0, false, &settingsOnly);
    // Pumping replaces the sleep used for the VST3 side, since this module's messages are handled
    // only while the host serves them.
    host.pump (instance->plugin, 2500);
    // A new activation separates the pre-roll from the measured render, which starts at sample 0
    // with the prepared sounds and melody.
    instance->deactivate();
    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));
    const auto viaClap = render (numBlocks, 120.0, true, &clapInput);

    // Same notes at the same samples.
    std::vector<std::tuple<std::int64_t, int, int, int>> vst3Notes, clapNotes;
    for (const auto& event : viaVst3.events)
        if (event.message.isNoteOnOrOff())
            vst3Notes.emplace_back (event.sample, event.message.isNoteOn() ? 1 : 0,
                                    event.message.getChannel() - 1, event.message.getNoteNumber());
    for (const auto& [sample, note] : viaClap.notes)
        clapNotes.emplace_back (sample, note.header.type == clap::eventNoteOn ? 1 : 0, note.channel, note.key);

    // Every note starts on the same sample, give or take the one sample that the host's fixed-point beat
    // positions can move it; every note ends as often. Where a note meets its own re-strike at a bar line, that
    // sample decides whether it ends a few milliseconds early or at the re-strike, so its end is not compared.
    ASSERT_FALSE (vst3Notes.empty());
    // Counts the starts or the ends for each pair of channel and key, leaving out the times. Equal
    // counts also catch surplus CLAP notes, which the search below would miss because it runs from
    // the VST3 notes only.
    auto countsOf = [] (const std::vector<std::tuple<std::int64_t, int, int, int>>& notes, int on)
    {
        std::map<std::pair<int, int>, int> counts;
        for (const auto& [sample, isOn, channel, key] : notes)
            if (isOn == on)
                ++counts[{ channel, key }];
        return counts;
    };
    EXPECT_EQ (countsOf (clapNotes, 0), countsOf (vst3Notes, 0));
    EXPECT_EQ (countsOf (clapNotes, 1), countsOf (vst3Notes, 1));

    // Each CLAP note may answer for one VST3 note only. If the same key started at samples 1000
    // and 1001, a single CLAP start at 1000 would lie within reach of both, and the flag makes the
    // second one fail.
    std::vector<bool> matched (clapNotes.size(), false);
    for (const auto& [sample, on, channel, key] : vst3Notes)
    {
        if (on == 0)
            continue;

        bool same = false;
        for (std::size_t i = 0; i < clapNotes.size() && ! same; ++i)
        {
            const auto& [clapSample, clapOn, clapChannel, clapKey] = clapNotes[i];
            if (! matched[i] && clapOn == 1 && clapChannel == channel && clapKey == key
                && std::abs (clapSample - sample) <= 1)
                matched[i] = same = true;
        }
        EXPECT_TRUE (same) << "note " << key << " on channel " << channel << " at " << sample;
    }

    // The same level in every bar. The loaders and the melody run on threads of their own, so on a busy
    // machine a sound may still be settling: the margin allows for that, not for a lost or doubled channel.
    const auto barSamples = (int) maxFrames * blocksPerBar;
    for (int bar = 0; bar < bars; ++bar)
    {
        double clapSum = 0.0;
        for (int i = bar * barSamples; i < (bar + 1) * barSamples; ++i)
            clapSum += (double) viaClap.left[(std::size_t) i] * viaClap.left[(std::size_t) i];
        const auto clapRms = std::sqrt (clapSum / barSamples);
        const auto vst3Rms = (double) viaVst3.audio.getRMSLevel (0, bar * barSamples, barSamples);
        // A floor for the reference: two silent renders would otherwise agree perfectly.
        EXPECT_GT (vst3Rms, 0.005) << "bar " << bar;
        // The margin is a fifth of the reference level: at 0.1 the CLAP level may lie between
        // 0.0799 and 0.1201. A signal of twice the amplitude has twice the RMS and falls well
        // outside.
        EXPECT_NEAR (clapRms, vst3Rms, 0.2 * vst3Rms + 1e-4) << "bar " << bar;
    }
}

TEST_F (ClapPlugin, ProcessCallsAllocateNothingAfterActivation)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "the sanitizer's allocator cannot be counted";

    ASSERT_TRUE (instance->activate (sampleRate, maxFrames));

    Block block (maxFrames);
    OutputEvents out;
    // The event lists are built in advance, because filling them may allocate. They vary the
    // input: list 13 plays key 61 and sets the volume to 0.3. The 400 blocks go round the 64
    // lists, so block 64 uses list 0 again.
    std::vector<InputEvents> events (64);
    for (std::size_t b = 0; b < events.size(); ++b)
    {
        events[b].noteOn (10, 60 + (int) (b % 12), 0.7);
        events[b].noteOff (400, 60 + (int) (b % 12));
        events[b].paramValue (0, idOf (ParameterIds::drumVolume), (double) (b % 10) / 10.0);
        sendMidiToHost (events[b]);
    }

    long counted = 0;
    for (int b = 0; b < 400; ++b)
    {
        block.setTransport ((std::int64_t) b * maxFrames, sampleRate, 120.0, true);
        out.clear();
        // The counter starts after the transport is set and the output cleared and lives for one
        // pass of the loop, so it covers the process call and not the preparation.
        const ScopedAllocationCount count;
        block.run (instance->plugin, events[(std::size_t) b % events.size()], out);
        counted += count.count();
    }

    // Even one allocation fails the test: an allocator may lock or take unbounded time, which a
    // real-time audio thread cannot afford.
    EXPECT_EQ (counted, 0);
}

//==============================================================================
TEST (ClapEventLoop, TheFrameworksDescriptorsGoToTheHostAndComeBack)
{
    ClapModule module (modulePath);
    TestHost host (true, true);
    {
        // The inner scope ends the instances while the host is still alive, so that the host's
        // list can be checked for leftovers.
        Instance instance (module, host);
        ASSERT_TRUE (instance.initialised);
        EXPECT_FALSE (host.fds.empty()) << "the message queue's descriptor was not registered";
        EXPECT_TRUE (host.timers.empty()) << "a timer is only needed without fd support";

        // The processor's timers post messages to the framework's queue, whose descriptor then turns ready.
        host.pump (instance.plugin, 300);
        EXPECT_GT (host.readyFds, 0);

        // A second instance shares the loop; the first one's end hands it over.
        auto second = std::make_unique<Instance> (module, host);
        ASSERT_TRUE (second->initialised);
    }
    EXPECT_TRUE (host.fds.empty());
}

TEST (ClapEventLoop, AHostWithOnlyTimersDrivesTheLoopByTimer)
{
    ClapModule module (modulePath);
    TestHost host (false, true);
    {
        Instance instance (module, host);
        ASSERT_TRUE (instance.initialised);
        // Without descriptor support the plug-in has to fall back to a timer, and exactly one:
        // further timers would only serve the same loop more often.
        EXPECT_EQ (host.timers.size(), 1u);
        host.pump (instance.plugin, 50);
    }
    // A timer left registered would have the host call into an instance that no longer exists.
    EXPECT_TRUE (host.timers.empty());
}
