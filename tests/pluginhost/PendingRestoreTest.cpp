#include "TestInstrument.h"

#include <engine/engine.h>

#include <gtest/gtest.h>

using namespace testinstrument;

namespace
{
    /** A processor whose slot makes test instruments on a later turn of the message loop; plug-ins whose name
        starts with "Unknown" are not in the user's list. */
    struct PendingRig
    {
        PendingRig()
        {
            auto& slot = processor.hostedPlugin;
            slot.resolve = [] (const juce::PluginDescription& d)
            {
                return d.name.startsWith ("Unknown") ? std::nullopt : std::optional<juce::PluginDescription> (d);
            };
            slot.createInstance = [] (const juce::PluginDescription&, double, int, pluginhost::Slot::CreationDone done)
            {
                juce::MessageManager::callAsync ([done = std::move (done)] { done (std::make_unique<Instrument>(), {}); });
            };
        }

        /** The state a processor hosting that plug-in writes. */
        static juce::MemoryBlock stateHosting (const juce::String& name, const juce::MemoryBlock& pluginState)
        {
            juce::XmlElement root ("STATE");
            auto* hosted = root.createNewChildElement ("HOSTED");
            hosted->addChildElement (describe (name).createXml().release());
            hosted->setAttribute ("state", pluginState.toBase64Encoding());
            juce::MemoryBlock block;
            ChordPlayerProcessor source;
            source.getStateInformation (block);
            auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            xml->addChildElement (new juce::XmlElement (*hosted));
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
            return block;
        }

        /** The HOSTED element of the processor's saved state, if any. */
        std::unique_ptr<juce::XmlElement> savedHosted()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            if (xml == nullptr || xml->getChildByName ("HOSTED") == nullptr)
                return {};
            return std::make_unique<juce::XmlElement> (*xml->getChildByName ("HOSTED"));
        }

        void apply (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }

        ChordPlayerProcessor processor;
    };

    juce::String pluginNameOf (const juce::XmlElement& hosted)
    {
        juce::PluginDescription d;
        const auto* plugin = hosted.getChildByName ("PLUGIN");
        return plugin != nullptr && d.loadFromXml (*plugin) ? d.name : juce::String();
    }
}

// A host that saves right after it opened a project (before the plug-in's load has come round on the message
// thread) must not lose the plug-in the project names, nor its settings.
TEST (PendingRestore, AStateSavedWhileTheProjectsPluginLoadsStillNamesIt)
{
    PendingRig rig;
    rig.apply (PendingRig::stateHosting ("Strings", juce::MemoryBlock ("xyz", 3)));
    ASSERT_FALSE (rig.processor.hostedPlugin.isHosting());

    const auto early = rig.savedHosted();
    ASSERT_NE (early, nullptr);
    EXPECT_EQ (pluginNameOf (*early), "Strings");
    EXPECT_EQ (early->getStringAttribute ("state"), juce::MemoryBlock ("xyz", 3).toBase64Encoding());

    // Once loaded, the plug-in itself answers.
    ASSERT_TRUE (pumpUntil ([&] { return rig.processor.hostedPlugin.isHosting(); }));
    const auto late = rig.savedHosted();
    ASSERT_NE (late, nullptr);
    EXPECT_EQ (pluginNameOf (*late), "Strings");
    EXPECT_EQ (late->getStringAttribute ("state"), juce::MemoryBlock ("xyz", 3).toBase64Encoding());
}

TEST (PendingRestore, TheStateAppliedLastDecidesWhatIsSaved)
{
    PendingRig rig;
    juce::MemoryBlock plain;
    ChordPlayerProcessor().getStateInformation (plain);

    // A project without a plug-in applied while the other one's plug-in was still loading.
    rig.apply (PendingRig::stateHosting ("Strings", {}));
    rig.apply (plain);
    EXPECT_EQ (rig.savedHosted(), nullptr);
    pumpFor (100);
    EXPECT_FALSE (rig.processor.hostedPlugin.isHosting());
    EXPECT_EQ (rig.savedHosted(), nullptr);

    // Two projects in a row: the second one's plug-in.
    rig.apply (PendingRig::stateHosting ("First", {}));
    rig.apply (PendingRig::stateHosting ("Second", {}));
    ASSERT_NE (rig.savedHosted(), nullptr);
    EXPECT_EQ (pluginNameOf (*rig.savedHosted()), "Second");
    ASSERT_TRUE (pumpUntil ([&] { return rig.processor.hostedPlugin.isHosting(); }));
    pumpFor (50);
    EXPECT_EQ (rig.processor.hostedPlugin.description.name, "Second");
    EXPECT_EQ (pluginNameOf (*rig.savedHosted()), "Second");
}

TEST (PendingRestore, APluginThatCannotLoadIsNotKeptPendingForEver)
{
    PendingRig rig;
    rig.apply (PendingRig::stateHosting ("Unknown Synth", {}));
    ASSERT_NE (rig.savedHosted(), nullptr);

    // The load is refused on the message thread; the slot then stays as it was, with nothing hosted.
    ASSERT_TRUE (pumpUntil ([&] { return rig.savedHosted() == nullptr; }));
    EXPECT_FALSE (rig.processor.hostedPlugin.isHosting());
}
