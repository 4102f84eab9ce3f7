/*
 * Two tests run a ChordPlayerProcessor and a ClapParameters wrapper directly in the test process,
 * without loading a module. A rig joins the two and counts the wrapper's change notifications;
 * pushChanges then drains what is pending into an OutputEvents list for inspection. The first test
 * expects a plug-in edit to come out as events, the second expects nothing after changes made on
 * the host's behalf.
 */
#include "ClapTestHost.h"

#include <engine/engine.h>
#include <plugin/clap/clap.h>

#include <gtest/gtest.h>

using namespace claptest;

// The wrapper's parameter side around a processor in this process: what the plug-in changes itself (the
// interface through the framework's attachments) goes to the host; what the host sets does not come back.
namespace
{
    struct ParameterRig
    {
        ParameterRig()
        {
            ChordPlayerProcessor::standaloneProcess = false;
            processor = std::make_unique<ChordPlayerProcessor>();
            parameters = std::make_unique<clapwrapper::ClapParameters> (*processor);
            // The callback holds this rig's address, so the rig has to stay where it was built.
            parameters->onChangePending = [this] { ++flushRequests; };
        }

        juce::RangedAudioParameter& parameter (const char* id)
        {
            for (auto* p : processor->getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->getParameterID() == id)
                    return *ranged;

            // ADD_FAILURE marks the test as failed but does not leave the function, so a reference
            // must still be returned; the first parameter fills in.
            ADD_FAILURE() << "no parameter " << id;
            return *dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[0]);
        }

        std::unique_ptr<ChordPlayerProcessor> processor;
        // Declared after the processor it refers to, so it is destroyed first.
        std::unique_ptr<clapwrapper::ClapParameters> parameters;
        int flushRequests = 0;
    };
}

TEST (ClapParameters, ThePluginsOwnChangesReachTheHostWithTheirGestures)
{
    ParameterRig rig;
    auto& key = rig.parameter (ParameterIds::key);
    const auto keyId = clapwrapper::ClapParameters::idFor (key);

    key.beginChangeGesture();
    // The setter takes a value from 0 to 1, while the event checked below must carry the plain
    // 9.0.
    key.setValueNotifyingHost (key.convertTo0to1 (9.0f));
    key.endChangeGesture();
    EXPECT_GE (rig.flushRequests, 1);

    OutputEvents out;
    rig.parameters->pushChanges (*out.list(), 33);
    // An ASSERT, because the indexing below needs all three events to exist.
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].type, clap::eventParamGestureBegin);
    EXPECT_EQ (out[1].type, clap::eventParamValue);
    EXPECT_EQ (out[2].type, clap::eventParamGestureEnd);

    const auto& value = reinterpret_cast<const clap::event_param_value&> (out[1]);
    EXPECT_EQ (value.param_id, keyId);
    EXPECT_EQ (value.header.time, 33u);
    EXPECT_DOUBLE_EQ (value.value, 9.0);
    EXPECT_EQ (reinterpret_cast<const clap::event_param_gesture&> (out[0]).param_id, keyId);

    // Handed over once.
    out.clear();
    rig.parameters->pushChanges (*out.list(), 0);
    EXPECT_EQ (out.size(), 0u);
}

TEST (ClapParameters, TheHostsValuesAndRestoredStatesAreNotEchoed)
{
    ParameterRig rig;
    auto& swing = rig.parameter (ParameterIds::swing);

    clap::event_param_value event {};
    event.header = { sizeof (event), 0, clap::coreEventSpace, clap::eventParamValue, 0 };
    event.param_id = clapwrapper::ClapParameters::idFor (swing);
    event.value = 0.3;
    rig.parameters->applyHostValue (event);
    EXPECT_NEAR (swing.convertFrom0to1 (swing.getValue()), 0.3f, 1e-6f);

    // The processor's own reading of the value follows too.
    EXPECT_NEAR (rig.processor->parameters.getRawParameterValue (ParameterIds::swing)->load(), 0.3f, 1e-6f);

    {
        // Changes made while this object lives count as the host's, so even a notifying setter
        // must queue nothing. The braces end that state before pushChanges is checked.
        const clapwrapper::ClapParameters::ScopedHostChange restoring;
        swing.setValueNotifyingHost (swing.convertTo0to1 (0.6f));
    }

    OutputEvents out;
    rig.parameters->pushChanges (*out.list(), 0);
    EXPECT_EQ (out.size(), 0u);
    EXPECT_EQ (rig.flushRequests, 0);
}
