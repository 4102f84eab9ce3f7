/*
 * Takes one built synth module through the whole hosting path: copies go into ~/.vst3 under
 * several names, a scanner child process fills the known-plugins file, and descriptions read back
 * from that file are loaded into a Slot. Installing and scanning happen once for the suite, so the
 * tests share that folder and that file. Loading is asynchronous, so a test has to pump the
 * message loop until the slot answers. The setup and the teardown delete the whole ~/.vst3 folder,
 * so the home directory of the run must hold nothing worth keeping there.
 */
#include "TestInstrument.h"

#include <pluginhost/pluginhost.h>

#include <gtest/gtest.h>

// The test synth (tests/testplugins), a real VST3 module, scanned by the scanner program from ~/.vst3 and hosted
// through the framework's VST3 hosting, in each of its variants.
namespace
{
    // Each variant is a copy of the same binary, so the name it is installed under is what tells
    // them apart. The name is also the key by which known() finds the entry again.
    const juce::StringArray variants { "QvTestSynth", "QvTestSynthMono", "QvTestSynthNoEditor", "QvTestSynthSidechain",
                                       "QvTestSynthFails" };

    // Builds the bundle from nothing, so no file of an earlier run survives. For QvTestSynthMono
    // the module ends up as QvTestSynthMono.vst3/Contents/x86_64-linux/QvTestSynthMono.so; a VST3
    // bundle on Linux needs the .so to carry the bundle's own name.
    juce::File installVariant (const juce::String& name)
    {
        const juce::File built (QUORVELLE_TEST_SYNTH);
        const auto bundle = juce::File ("~/.vst3").getChildFile (name + ".vst3");
        bundle.deleteRecursively();
        const auto module = bundle.getChildFile ("Contents/x86_64-linux/" + name + ".so");
        module.getParentDirectory().createDirectory();
        built.getChildFile ("Contents/x86_64-linux/QvTestSynth.so").copyFileTo (module);
        return bundle;
    }

    class RealModules : public ::testing::Test
    {
    protected:
        // Starts without modules and without a list, so whatever known() finds later comes from
        // this scan.
        static void SetUpTestSuite()
        {
            juce::File ("~/.vst3").deleteRecursively();
            pluginhost::knownPluginsFile().deleteFile();
            for (const auto& name : variants)
                installVariant (name);

            juce::AudioPluginFormatManager formats;
            formats.addFormat (new juce::VST3PluginFormat());
            const juce::File scanner (QUORVELLE_SCANNER);
            // The scan hands each identifier to the scanner program, so the module is opened in a
            // child process and not in the test's own.
            pluginhost::PluginScan scan (formats, [scanner] (juce::AudioPluginFormat&, const juce::String& id,
                                                             juce::OwnedArray<juce::PluginDescription>& found)
            {
                return pluginhost::scanInChildProcess (scanner, 20000, id, found);
            });

            bool finished = false;
            scan.onFinished = [&] { finished = true; };
            // The limit is read again on each pass, and the <= makes at least one step run even
            // with nothing pending. The wait below covers a finish that is reported only through
            // the message loop.
            for (size_t i = 0; i <= scan.getNumPending(); ++i)
                scan.step();
            testinstrument::pumpUntil ([&] { return finished; });
        }

        // Other tests use ~/.vst3 and the known-plugins file too, so neither may be left filled.
        static void TearDownTestSuite()
        {
            juce::File ("~/.vst3").deleteRecursively();
            pluginhost::knownPluginsFile().deleteFile();
        }

        // Compares the file name and not the plug-in name, because every variant calls itself
        // QvTestSynth. The list is read from disk on each call, and an absent variant gives an
        // empty optional that callers must check.
        static std::optional<juce::PluginDescription> known (const juce::String& variant)
        {
            juce::KnownPluginList list;
            pluginhost::loadKnownPlugins (list);
            for (const auto& type : list.getTypes())
                if (juce::File (type.fileOrIdentifier).getFileNameWithoutExtension() == variant)
                    return type;
            return {};
        }

        // An empty string means the load succeeded. "(no answer)" stands for a callback that never
        // came before pumpUntil gave up, which keeps a timeout apart from a reported error.
        static juce::String loadAndWait (pluginhost::Slot& slot, const juce::PluginDescription& plugin)
        {
            std::optional<juce::String> result;
            slot.load (plugin, {}, [&] (const juce::String& error) { result = error; });
            testinstrument::pumpUntil ([&] { return result.has_value(); });
            return result.value_or ("(no answer)");
        }
    };
}

TEST_F (RealModules, TheScanListsEveryVariantAsAnInstrumentInAWellFormedList)
{
    for (const auto& variant : variants)
    {
        SCOPED_TRACE (variant);
        const auto type = known (variant);
        ASSERT_TRUE (type.has_value());
        EXPECT_TRUE (type->isInstrument);
        EXPECT_EQ (type->name, "QvTestSynth");
        EXPECT_EQ (type->pluginFormatName, "VST3");
    }

    // Needs xmllint on the path. Its output is read to the end before the exit code is asked for,
    // and the complaints become the failure message.
    juce::ChildProcess lint;
    ASSERT_TRUE (lint.start (juce::StringArray { "xmllint", "--noout", pluginhost::knownPluginsFile().getFullPathName() },
                             juce::ChildProcess::wantStdErr));
    const auto complaints = lint.readAllProcessOutput();
    EXPECT_EQ (lint.getExitCode(), 0u) << complaints;
}

TEST_F (RealModules, EachVariantPlaysTheChordsOnEveryChannel)
{
    // QvTestSynthFails is left out, since the next test overwrites its module and the order of
    // tests must not matter.
    const struct { const char* variant; int inputs; bool editor; } cases[] = {
        { "QvTestSynth", 0, true }, { "QvTestSynthMono", 0, true }, { "QvTestSynthNoEditor", 0, false },
        { "QvTestSynthSidechain", 2, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.variant);
        const auto type = known (c.variant);
        ASSERT_TRUE (type.has_value());

        pluginhost::Slot slot;
        slot.prepare (48000.0, 256);
        ASSERT_EQ (loadAndWait (slot, *type), "");
        ASSERT_TRUE (slot.isHosting());
        EXPECT_EQ (slot.instance->getTotalNumInputChannels(), c.inputs);
        EXPECT_EQ (slot.instance->hasEditor(), c.editor);

        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer chords, bass, collected;
        for (auto* m : { &chords, &bass, &collected })
            m->ensureSize (pluginhost::Slot::midiBytes);

        float left = 0.0f, right = 0.0f;
        // The note starts at sample 10 of the first block and is never released, so it can sound
        // through all 8 * 256 = 2048 samples. The levels are summed over the blocks, which allows
        // for a slow start, and the right side must match the left even for the mono variant.
        for (int block = 0; block < 8; ++block)
        {
            chords.clear();
            if (block == 0)
                chords.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 10);
            audio.clear();
            EXPECT_TRUE (slot.render (audio, chords, bass, true, collected, 256));
            left += audio.getRMSLevel (0, 0, 256);
            right += audio.getRMSLevel (1, 0, 256);
        }

        EXPECT_GT (left, 0.01f);
        EXPECT_NEAR (right, left, 1e-4f);
    }
}

TEST_F (RealModules, AModuleThatNoLongerLoadsReportsAnErrorAndLeavesTheSlotAlone)
{
    const auto type = known ("QvTestSynthFails");
    ASSERT_TRUE (type.has_value());
    // The file is spoiled after the scan, so the list still names a plug-in whose module can no
    // longer be opened.
    juce::File (type->fileOrIdentifier).getChildFile ("Contents/x86_64-linux/QvTestSynthFails.so").replaceWithText ("not a module");

    pluginhost::Slot slot;
    int changes = 0;
    slot.onChange = [&] { ++changes; };
    const auto error = loadAndWait (slot, *type);
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_NE (error, "(no answer)");
    EXPECT_FALSE (slot.isHosting());
    EXPECT_EQ (changes, 0);
}

TEST_F (RealModules, TheHostedStateRoundTripsThroughTheRealPlugin)
{
    const auto type = known ("QvTestSynth");
    ASSERT_TRUE (type.has_value());

    pluginhost::Slot slot;
    ASSERT_EQ (loadAndWait (slot, *type), "");
    juce::XmlElement root ("PARAMS");
    slot.save (root);
    const auto* hosted = root.getChildByName ("HOSTED");
    ASSERT_NE (hosted, nullptr);

    pluginhost::Slot other;
    other.restore (*hosted);
    // restore() takes no callback, so the test watches isHosting() instead.
    ASSERT_TRUE (testinstrument::pumpUntil ([&] { return other.isHosting(); }));
    juce::MemoryBlock a, b;
    slot.instance->getStateInformation (a);
    other.instance->getStateInformation (b);
    EXPECT_EQ (a, b);
    EXPECT_EQ (other.description.fileOrIdentifier, type->fileOrIdentifier);
}
