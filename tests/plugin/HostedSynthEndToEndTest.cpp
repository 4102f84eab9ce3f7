#include <engine/engine.h>
#include <pluginhost/pluginhost.h>
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

#include <string>

#ifdef QUORVELLE_TEST_SYNTH

// The VST3 module in the framework's own VST3 host, hosting the test synth (tests/testplugins) that the user's
// known-plug-ins list holds: the chain renders through it, and a saved session reopens with it.
namespace
{
    /** The framework's host keeps a module's state as "VST3PluginState" with the component's own block in
        base-64; the component's block is the processor's state. */
    juce::MemoryBlock wrapForHost (const juce::MemoryBlock& processorState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (processorState.toBase64Encoding());
        juce::MemoryBlock wrapped;
        juce::AudioProcessor::copyXmlToBinary (state, wrapped);
        return wrapped;
    }

    bool carriesHostedSynth (juce::AudioPluginInstance& module)
    {
        juce::MemoryBlock wrapped;
        module.getStateInformation (wrapped);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize());
        juce::MemoryBlock state;
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr
            || ! state.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()))
            return false;

        // The processor's block starts with a binary header: searched as bytes, not as text.
        const std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
        return bytes.find ("<HOSTED") != std::string::npos && bytes.find ("QvTestSynth") != std::string::npos;
    }

    bool pumpUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 1000 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return done();
    }

    class HostedSynthEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The synth in ~/.vst3, and the list a scan would have written.
            const auto bundle = juce::File ("~/.vst3/QvTestSynth.vst3");
            bundle.deleteRecursively();
            ASSERT_TRUE (juce::File (QUORVELLE_TEST_SYNTH).copyDirectoryTo (bundle));

            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bundle.getFullPathName());
            ASSERT_EQ (found.size(), 1);
            synth = *found[0];

            juce::KnownPluginList list;
            list.addType (synth);
            ASSERT_TRUE (pluginhost::saveKnownPlugins (list));

            found.clear();
            format.findAllTypesForFile (found, juce::File (juce::String (QUORVELLE_VST3_BUNDLE)).getFullPathName());
            ASSERT_EQ (found.size(), 1);
            quorvelle = *found[0];
        }

        void TearDown() override
        {
            juce::File ("~/.vst3").deleteRecursively();
            pluginhost::knownPluginsFile().deleteFile();
        }

        std::unique_ptr<juce::AudioPluginInstance> openModule()
        {
            juce::String error;
            auto instance = format.createInstanceFromDescription (quorvelle, 48000.0, 512, error);
            EXPECT_NE (instance, nullptr) << error;
            if (instance != nullptr)
                instance->enableAllBuses();
            return instance;
        }

        juce::VST3PluginFormat format;
        juce::PluginDescription synth, quorvelle;
    };
}

TEST_F (HostedSynthEndToEnd, TheModuleRendersTheChainThroughTheSynthAndASavedSessionReopensWithIt)
{
    // A session that names the synth, as the processor writes it.
    juce::MemoryBlock session;
    {
        ChordPlayerProcessor local;
        bool loaded = false;
        local.hostedPlugin.load (synth, {}, [&] (const juce::String& error) { EXPECT_EQ (error, ""); loaded = true; });
        ASSERT_TRUE (pumpUntil ([&] { return loaded; }));
        local.getStateInformation (session);
    }

    auto module = openModule();
    ASSERT_NE (module, nullptr);
    const auto wrapped = wrapForHost (session);
    module->setStateInformation (wrapped.getData(), (int) wrapped.getSize());

    // The state names the synth at once, even before it has loaded on the message thread: a host that saves
    // right away keeps it. Its sound comes once it has loaded (the built-in piano has no samples here).
    EXPECT_TRUE (carriesHostedSynth (*module));
    ASSERT_TRUE (pumpUntil ([&]
    {
        testsupport::FakePlayHead head;
        testsupport::RenderSettings quick;
        quick.numBlocks = 8;
        const auto heard = testsupport::render (*module, head, quick);
        return heard.rms (0, heard.audio.getNumSamples()) > 1e-4f;
    }));

    testsupport::FakePlayHead playHead;
    testsupport::RenderSettings settings;
    settings.numBlocks = 64;
    const auto result = testsupport::render (*module, playHead, settings);
    EXPECT_GT (result.rms (0, result.audio.getNumSamples()), 1e-4f);
    EXPECT_LE (result.peak(), 1.0f);

    juce::MemoryBlock saved;
    module->getStateInformation (saved);
    module.reset();

    auto reopened = openModule();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (pumpUntil ([&] { return carriesHostedSynth (*reopened); }));
}

#endif
