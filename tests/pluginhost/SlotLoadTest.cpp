/*
 * Checks how a Slot swaps, clears, saves and restores its plug-in, and what it reports while doing
 * so. LoadRig replaces the slot's two hooks: resolve decides which description may be loaded, and
 * createInstance delivers a test Instrument or an error through a posted call. The tests therefore
 * run on the message thread and pump its loop before they look at the outcome. The order of events
 * matters in most of them: callback before destruction, prepare before swap, slot gone before the
 * instance arrives.
 */
#include "TestInstrument.h"

#include <pluginhost/pluginhost.h>

#include <gtest/gtest.h>

using namespace testinstrument;

namespace
{
    /** A slot whose instances come from a function of the test, created on the next turn of the message loop,
        and whose known list is whatever the test says. */
    struct LoadRig
    {
        LoadRig()
        {
            slot = std::make_unique<pluginhost::Slot>();
            // The request only posts the work, so a test can act between load() and the arrival of
            // the instance. failWith, options and onPrepare are read when the posted call runs,
            // not when load() is called.
            slot->createInstance = [this] (const juce::PluginDescription& d, double, int, pluginhost::Slot::CreationDone done)
            {
                ++creations;
                juce::MessageManager::callAsync ([this, d, done = std::move (done)]() mutable
                {
                    // An optional holding an empty string is still a failure; only an unset
                    // optional lets the creation succeed.
                    if (failWith.has_value())
                        return done (nullptr, *failWith);

                    auto made = std::make_unique<Instrument> (options);
                    // The name is copied into the callback, because it runs when the instance
                    // dies, long after this call has returned.
                    made->onDestroyed = [this, name = d.name] { destroyed.add (name); };
                    made->onPrepare = onPrepare;
                    latest = made.get();
                    done (std::move (made), {});
                });
            };
            // Accepts any description as it stands, so the tests need no known-plugins file unless
            // they set their own hook.
            slot->resolve = [] (const juce::PluginDescription& d) { return std::optional<juce::PluginDescription> (d); };
        }

        juce::String loadAndWait (const juce::PluginDescription& d, const juce::MemoryBlock& state = {})
        {
            std::optional<juce::String> result;
            slot->load (d, state, [&] (const juce::String& error) { result = error; });
            pumpUntil ([&] { return result.has_value(); });
            return result.value_or ("(no answer)");
        }

        juce::StringArray destroyed;   // outlives the slot, whose plug-in reports its end here
        Options options;
        std::optional<juce::String> failWith;
        std::function<void()> onPrepare;
        // Not owned: valid only while the instance created last is alive.
        Instrument* latest = nullptr;
        int creations = 0;
        // Held by pointer so that a test can destroy the slot while the rest of the rig lives on.
        std::unique_ptr<pluginhost::Slot> slot;
    };
}

TEST (SlotLoad, AFailedLoadWithAnEmptyErrorAnswersAQuestionMarkAndChangesNothing)
{
    LoadRig rig;
    int changes = 0;
    rig.slot->onChange = [&] { ++changes; };

    // An empty answer means success to the caller, so a failure without a text has to arrive as
    // "?" to be told apart.
    rig.failWith = juce::String();
    EXPECT_EQ (rig.loadAndWait (describe ("A")), "?");
    rig.failWith = juce::String ("broken module");
    EXPECT_EQ (rig.loadAndWait (describe ("A")), "broken module");

    EXPECT_EQ (changes, 0);
    EXPECT_FALSE (rig.slot->isHosting());
}

TEST (SlotLoad, OnChangeRunsBeforeTheOldInstanceIsDestroyed)
{
    LoadRig rig;
    ASSERT_EQ (rig.loadAndWait (describe ("Old")), "");

    juce::StringArray seen;
    // Set only after the first load, so the list records the second swap alone. Exactly one entry
    // ending in 0 shows that the callback ran once and that the old instance was still alive then.
    rig.slot->onChange = [&] { seen.add ("change, old gone: " + juce::String (rig.destroyed.contains ("Old") ? 1 : 0)); };
    ASSERT_EQ (rig.loadAndWait (describe ("New")), "");

    EXPECT_EQ (seen, juce::StringArray ("change, old gone: 0"));
    EXPECT_TRUE (rig.destroyed.contains ("Old"));
    EXPECT_EQ (rig.slot->description.name, "New");
}

TEST (SlotLoad, ClearWithNothingHostedStillCallsOnChangeOnce)
{
    LoadRig rig;
    int changes = 0;
    rig.slot->onChange = [&] { ++changes; };
    rig.slot->clear();
    EXPECT_EQ (changes, 1);
}

TEST (SlotLoad, ClearFromAnotherThreadHappensOnTheMessageThread)
{
    LoadRig rig;
    ASSERT_EQ (rig.loadAndWait (describe ("A")), "");

    bool onMessageThread = false;
    rig.slot->onChange = [&] { onMessageThread = juce::MessageManager::existsAndIsCurrentThread(); };
    std::thread stateThread ([&] { rig.slot->clear(); });
    // The message loop does not turn during the join, so the clear posted by the thread cannot
    // have run when the next line checks.
    stateThread.join();

    EXPECT_TRUE (rig.slot->isHosting());   // not yet: posted
    EXPECT_TRUE (pumpUntil ([&] { return ! rig.slot->isHosting(); }));
    EXPECT_TRUE (onMessageThread);
}

TEST (SlotLoad, APendingLoadOutlivingTheSlotTouchesNothingAndItsInstanceDies)
{
    LoadRig rig;
    bool answered = false;
    rig.slot->load (describe ("Late"), {}, [&] (const juce::String&) { answered = true; });
    rig.slot->restore (describe ("Later"), {});
    // The creation of "Late" is already posted here and runs after the slot is gone. Its instance
    // is then handed to a callback with no slot to put it in and must be destroyed, without
    // answering the caller. The rig's members are still there for the posted call to use.
    rig.slot.reset();

    pumpUntil ([&] { return rig.destroyed.size() >= 1; });
    EXPECT_FALSE (answered);
    EXPECT_EQ (rig.destroyed, juce::StringArray ("Late"));
}

TEST (SlotLoad, APrepareBeforeTheSwapIsCaughtUpWith)
{
    LoadRig rig;
    rig.slot->prepare (44100.0, 512);

    // The host prepares again while the new instance is being prepared, before it is swapped in.
    bool once = false;
    // The flag is set before the call, so that a prepareToPlay caused by the nested prepare does
    // not start another one.
    rig.onPrepare = [&] { if (! once) { once = true; rig.slot->prepare (96000.0, 1024); } };
    ASSERT_EQ (rig.loadAndWait (describe ("A")), "");

    EXPECT_DOUBLE_EQ (rig.latest->preparedRate, 96000.0);
    EXPECT_EQ (rig.latest->preparedSize, 1024);
    EXPECT_GE (rig.slot->scratchAudio.getNumSamples(), 1024);
}

TEST (SlotLoad, OnlyKnownPluginsThatAreNotBlacklistedAreLoaded)
{
    auto known = describe ("Known", "Tests", "/home/user/.vst3/Known.vst3", 7);
    auto blocked = describe ("Blocked", "Tests", "/home/user/.vst3/Blocked.vst3", 8);

    juce::KnownPluginList list;
    list.addType (known);
    list.addType (blocked);
    list.addToBlacklist (blocked.fileOrIdentifier);
    // The list has to be written to disk, because findKnownPlugin is given nothing but the
    // description.
    ASSERT_TRUE (pluginhost::saveKnownPlugins (list));

    // The third field is the path that createInstance must be asked for. It is empty for the
    // refused cases, where creation must not be reached at all.
    const struct { juce::PluginDescription asked; bool loads; juce::String file; } cases[] = {
        { known, true, known.fileOrIdentifier },
        // The same plug-in as a project names it with another module path: loaded from the known module.
        { describe ("Known", "Tests", "/tmp/evil/Known.vst3", 7), true, known.fileOrIdentifier },
        { describe ("Stranger", "Tests", "/tmp/evil/Stranger.vst3", 9), false, {} },
        { blocked, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked.fileOrIdentifier);
        LoadRig rig;
        rig.slot->resolve = [] (const juce::PluginDescription& d) { return pluginhost::findKnownPlugin (d); };
        juce::String asked;
        // Unlike the rig's own hook, this one answers before it returns, so the slot has to cope
        // with an immediate instance as well.
        rig.slot->createInstance = [&] (const juce::PluginDescription& d, double, int, pluginhost::Slot::CreationDone done)
        {
            asked = d.fileOrIdentifier;
            done (std::make_unique<Instrument>(), {});
        };

        const auto error = rig.loadAndWait (c.asked);
        EXPECT_EQ (error.isEmpty(), c.loads) << error;
        EXPECT_EQ (asked, c.file);
        EXPECT_EQ (rig.slot->isHosting(), c.loads);
    }

    // The file is shared by the whole test program, so the entries made here must not reach other
    // tests.
    pluginhost::knownPluginsFile().deleteFile();
}

TEST (SlotLoad, SaveWritesTheFrameworksBase64AndRestoreBringsTheStateBack)
{
    LoadRig rig;
    // The size is the 8 characters without the terminating zero, and it returns below: JUCE's
    // base64 form starts with the byte count and a dot, hence "8.".
    juce::MemoryBlock state ("patch #7", 8);
    ASSERT_EQ (rig.loadAndWait (describe ("A"), state), "");
    EXPECT_EQ (rig.latest->state, state);

    juce::XmlElement root ("PARAMS");
    rig.slot->save (root);
    auto* hosted = root.getChildByName ("HOSTED");
    ASSERT_NE (hosted, nullptr);
    EXPECT_EQ (hosted->getStringAttribute ("state"), state.toBase64Encoding());
    EXPECT_TRUE (hosted->getStringAttribute ("state").startsWith ("8."));
    ASSERT_NE (hosted->getChildByName ("PLUGIN"), nullptr);

    LoadRig other;
    other.slot->restore (*hosted);
    ASSERT_TRUE (pumpUntil ([&] { return other.slot->isHosting(); }));
    EXPECT_EQ (other.latest->state, state);
    EXPECT_EQ (other.slot->description.name, "A");

    // A slot that hosts nothing adds no HOSTED element, not even an empty one.
    juce::XmlElement empty ("PARAMS");
    pluginhost::Slot idle;
    idle.save (empty);
    EXPECT_EQ (empty.getNumChildElements(), 0);
}
