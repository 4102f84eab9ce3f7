/*
 * Checks how a processor writes its hosted plug-in into the saved state and how a restored state
 * brings it back, replaces it or clears it. HostRig replaces the slot's lookup and creation
 * functions with ones that accept any description and deliver a test instrument on a later turn of
 * the message loop. A test therefore has to pump the loop before it can see the outcome of a load;
 * what it reads earlier is the slot with the work still pending. Each rig lists the names of its
 * own destroyed instruments, which shows when an old plug-in went.
 */
#include "TestInstrument.h"

#include <engine/engine.h>
#include <support/ProcessorInternals.h>

#include <gtest/gtest.h>

using namespace testinstrument;

namespace
{
    /** A processor whose slot makes test instruments, named after the description, and knows every plug-in. */
    struct HostRig
    {
        HostRig()
        {
            auto& slot = processor.hostedPlugin;
            slot.resolve = [] (const juce::PluginDescription& d) { return std::optional<juce::PluginDescription> (d); };
            slot.createInstance = [this] (const juce::PluginDescription& d, double, int, pluginhost::Slot::CreationDone done)
            {
                // Delivery is posted instead of made at once, so that there is a pending stage for
                // the tests to look into. The posted call captures the rig, which must still exist
                // when the call runs.
                juce::MessageManager::callAsync ([this, d, done = std::move (done)]
                {
                    auto made = std::make_unique<Instrument>();
                    // The name is copied into the callback because the instrument lives on after
                    // the description captured by this call is gone.
                    made->onDestroyed = [this, name = d.name] { destroyed.add (name); };
                    done (std::move (made), {});
                });
            };
        }

        void host (const juce::String& name, const juce::MemoryBlock& state = {})
        {
            // The callback writes to this local flag, so the method waits for it here instead of
            // returning with the load still under way.
            bool done = false;
            processor.hostedPlugin.load (describe (name), state, [&] (const juce::String&) { done = true; });
            pumpUntil ([&] { return done; });
        }

        juce::MemoryBlock save()
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        static bool carriesHosted (const juce::MemoryBlock& block)
        {
            // A block that holds no readable XML also counts as carrying nothing, so a false
            // result alone does not prove that a state was saved.
            const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
            return xml != nullptr && xml->getChildByName ("HOSTED") != nullptr;
        }

        juce::StringArray destroyed;   // outlives the processor, whose plug-in reports its end here
        ChordPlayerProcessor processor;
    };
}

TEST (HostedState, HostedIsSavedOnlyWhileHostingAndNeverInUndoOrSectionStates)
{
    HostRig rig;
    EXPECT_FALSE (HostRig::carriesHosted (rig.save()));

    rig.host ("Piano", juce::MemoryBlock ("abc", 3));
    const auto saved = rig.save();
    ASSERT_TRUE (HostRig::carriesHosted (saved));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (xml->getChildByName ("HOSTED")->getStringAttribute ("state"), juce::MemoryBlock ("abc", 3).toBase64Encoding());

    rig.processor.captureUndoState();
    rig.processor.captureUndoState();
    rig.processor.copyVariant (0, 1, false);

    // Without this check an empty history would skip the loop and the test would pass with nothing
    // examined. The size check on the section state below does the same job, since carriesHosted
    // is false for an empty block too.
    ASSERT_FALSE (internals (rig.processor).undoHistory.empty());
    for (const auto& entry : internals (rig.processor).undoHistory)
        EXPECT_FALSE (HostRig::carriesHosted (entry));
    ASSERT_GT (internals (rig.processor).sectionStates[1].getSize(), 0u);
    EXPECT_FALSE (HostRig::carriesHosted (internals (rig.processor).sectionStates[1]));

    // A section switch leaves the plug-in where it is.
    rig.processor.applyVariant (1);
    pumpFor (100);
    EXPECT_TRUE (rig.processor.hostedPlugin.isHosting());
    EXPECT_TRUE (rig.destroyed.isEmpty());
}

TEST (HostedState, RestoringHostedKeepsTheOldPluginUntilTheSwap)
{
    HostRig rig;
    rig.host ("Old");

    HostRig other;
    other.host ("New", juce::MemoryBlock ("xyz", 3));
    const auto saved = other.save();

    rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (rig.processor.hostedPlugin.description.name, "Old");   // posted: nothing changed yet
    EXPECT_TRUE (rig.destroyed.isEmpty());

    ASSERT_TRUE (pumpUntil ([&] { return rig.processor.hostedPlugin.description.name == "New"; }));
    // Equality with the single name shows that the old plug-in was destroyed once and that the new
    // one is still alive.
    EXPECT_EQ (rig.destroyed, juce::StringArray ("Old"));
    EXPECT_EQ (dynamic_cast<Instrument*> (rig.processor.hostedPlugin.instance.get())->state, juce::MemoryBlock ("xyz", 3));
}

TEST (HostedState, RestoringWithoutHostedClears)
{
    HostRig rig;
    rig.host ("Old");

    HostRig plain;
    // This rig has never hosted anything, so its state has no HOSTED element.
    const auto saved = plain.save();
    rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    pumpUntil ([&] { return ! rig.processor.hostedPlugin.isHosting(); });
    EXPECT_FALSE (rig.processor.hostedPlugin.isHosting());
    EXPECT_EQ (rig.destroyed, juce::StringArray ("Old"));
}

TEST (HostedState, AProjectNamingAnUnknownModuleLoadsNothing)
{
    HostRig source;
    source.host ("Stranger");
    const auto saved = source.save();

    // The target reads the real known-plug-ins list, which does not hold the plug-in.
    HostRig rig;
    int created = 0;
    rig.processor.hostedPlugin.resolve = [] (const juce::PluginDescription& d) { return pluginhost::findKnownPlugin (d); };
    // The replacement only counts and never calls back. A slot with nothing hosted could also mean
    // a creation that did not finish; a count of zero shows that the load stopped at the lookup.
    rig.processor.hostedPlugin.createInstance = [&] (const juce::PluginDescription&, double, int, pluginhost::Slot::CreationDone)
    {
        ++created;
    };

    rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // to give a wrongly posted load its chance.
    pumpFor (100);
    EXPECT_EQ (created, 0);
    EXPECT_FALSE (rig.processor.hostedPlugin.isHosting());
}

TEST (HostedState, TheStateAppliedLastDecidesEvenWhileARestoreIsPending)
{
    HostRig withPlugin;
    withPlugin.host ("Pad");
    const auto hosted = withPlugin.save();
    HostRig plain;
    const auto none = plain.save();

    HostRig rig;
    // Both states go in without pumping in between, so the first restore is still waiting when the
    // second arrives.
    rig.processor.setStateInformation (hosted.getData(), (int) hosted.getSize());
    rig.processor.setStateInformation (none.getData(), (int) none.getSize());
    pumpFor (100);

    EXPECT_FALSE (rig.processor.hostedPlugin.isHosting());
    EXPECT_TRUE (rig.destroyed.isEmpty());   // never even made
}
