/*
 * Tests the panel's choice of a chord synthesizer from end to end: the menu, the asynchronous
 * load, the caption, the plug-in's window, the messages and the search for plug-ins. ChoiceRig
 * replaces the slot's loading, the menu display and the message box with functions of its own, so
 * a test picks an answer, clicks and pumps the message loop until the result shows. Loads finish
 * on a later turn, so states before and after the swap are checked separately. Later tests destroy
 * the panel during a load or a scan and check what remains.
 */
#include "MenuWalk.h"

#include <ui/editor/EditorRig.h>
#include <pluginhost/TestInstrument.h>

#include <map>

using namespace editortest;
using namespace menuwalk;
using testinstrument::pumpFor;

namespace
{
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    /** Pumps the message loop until done() holds, for up to 20 s of a loaded machine. */
    bool waitFor (const std::function<bool()>& done)
    {
        // The limit only bounds a failing test; a condition that holds returns at once.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Asks once more, so a condition met during the last slice of pumping still counts as
        // success.
        return done();
    }

    /** The hosted plug-in windows on the desktop. */
    int pluginWindowsOnDesktop()
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        // Windows are recognised by the end of their title, whichever panel opened them, so a
        // window left behind by a destroyed panel is counted too.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->getName().endsWith (u8 (" — Quorvelle")))
                ++count;
        return count;
    }

    /** A panel whose instrument plug-ins are stand-ins made on the next turn of the message loop: a name
        containing "Broken" fails without a text, "Bare" has no editor. The menu is answered with a chosen id,
        the messages are kept, and every stand-in reports whether its window outlived it. */
    struct ChoiceRig
    {
        ChoiceRig() : panel (*rig.processor)
        {
            auto& slot = rig.processor->hostedPlugin;
            // Returns the description unchanged, so the "/nowhere" paths never have to exist on
            // disk.
            slot.resolve = [] (const juce::PluginDescription& d) { return std::optional<juce::PluginDescription> (d); };
            slot.createInstance = [this] (const juce::PluginDescription& d, double, int, pluginhost::Slot::CreationDone done)
            {
                // Posting the completion keeps the load from finishing inside the click. That
                // gives the tests a moment in which the plug-in is chosen but not yet hosted.
                juce::MessageManager::callAsync ([this, d, done]
                {
                    if (d.name.contains ("Broken"))
                    {
                        // No instance and an empty error text: the message shown to the user then
                        // has "?" in place of the reason.
                        done (nullptr, {});
                        return;
                    }

                    testinstrument::Options options;
                    options.withEditor = ! d.name.contains ("Bare");
                    auto made = std::make_unique<testinstrument::Instrument> (options);
                    made->onDestroyed = [this]
                    {
                        // While the rig is torn down the panel goes first and the processor with
                        // its plug-in after it, so this callback must not touch the panel any
                        // more; ending is tested first for that reason.
                        if (! ending && panel.instrumentChoice.hasWindow())
                            ++windowsOutlivingTheirPlugin;
                    };
                    done (std::move (made), {});
                });
            };

            // Reads the member at each call, so a test can add to known and see the change at the
            // next opening of the menu.
            choice().knownPlugins = [this] { return known; };
            choice().tell = [this] (const juce::String& text) { messages.add (text); };
            panel.buttons.showMenu = [this] (const juce::PopupMenu& menu, juce::Component& target,
                                             std::function<void (int)> done)
            {
                // The menu is only borrowed for this call, so a copy is kept for the checks that
                // run afterwards.
                lastMenu = menu;
                lastTarget = &target;
                ++menusShown;
                // 0 is what a JUCE menu returns when it is dismissed, so the default answer opens
                // the menu and chooses nothing.
                if (answer != 0)
                    done (answer);
            };
        }

        // The body of a destructor runs before the members are destroyed, so the flag is up before
        // the first of them goes.
        ~ChoiceRig() { ending = true; }

        InstrumentChoice& choice() { return panel.instrumentChoice; }
        pluginhost::Slot& slot() { return rig.processor->hostedPlugin; }
        juce::String caption() { return panel.synthHostButton.getButtonText(); }

        /** Clicks the instrument button and chooses the plug-in of that name in the menu. */
        void choosePlugin (const juce::String& name)
        {
            // Clears the answer of an earlier choice, so a name that is not offered fails below
            // instead of repeating the last plug-in.
            answer = 0;
            // Builds the same menu model as the panel to find the id: it is firstPlugin plus the
            // position among the offered plug-ins, which need not be the position in known.
            const auto offered = InstrumentMenu (known, false, {}).getOffered();
            for (size_t i = 0; i < offered.size(); ++i)
                if (offered[i].name == name)
                    answer = pluginhost::instrumentMenuIds::firstPlugin + (int) i;
            ASSERT_NE (answer, 0) << name;
            menusShown = 0;
            // Calling onClick directly runs the handler at once, so the menu count can be checked
            // on the next line. triggerClick() only posts the click and needs the message loop.
            panel.synthHostButton.onClick();
            EXPECT_EQ (menusShown, 1);
        }

        // Waits for the name as well as the instance, because a plug-in hosted earlier would
        // satisfy the instance check immediately. The caption must also have left its loading
        // text, which means that the panel has handled the result.
        void hostAndWait (const juce::String& name)
        {
            choosePlugin (name);
            // The load completes on a later turn of the message loop.
            ASSERT_TRUE (waitFor ([this, name] { return slot().instance != nullptr && slot().description.name == name
                                                        && ! caption().startsWith (u8 ("Загружаю")); }));
        }

        // Declared before the panel, which works on this processor, so the panel is destroyed
        // first.
        ProcessorRig rig;
        MainPanel panel;
        juce::Array<juce::PluginDescription> known {
            testinstrument::describe ("Pad One", "Acme", "/nowhere/PadOne.vst3", 1),
            testinstrument::describe ("Pad Two", "Acme", "/nowhere/PadTwo.vst3", 2),
            testinstrument::describe ("Bare", "Acme", "/nowhere/Bare.vst3", 3),
            testinstrument::describe ("Broken Pad", "Acme", "/nowhere/Broken.vst3", 4)
        };
        juce::PopupMenu lastMenu;
        juce::Component* lastTarget = nullptr;
        int answer = 0, menusShown = 0, windowsOutlivingTheirPlugin = 0;
        juce::StringArray messages;
        bool ending = false;
    };
}

TEST (InstrumentChoice, TheCaptionFollowsTheHostedPluginAndTheWindowButtonAppearsWithIt)
{
    // Comes before the rig, so the language is in force while the panel builds its texts and until
    // it is gone.
    const ScopedLanguageOverride russian (0);
    ChoiceRig r;
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: встроенный  ▾"));
    EXPECT_FALSE (r.panel.windowButton.isVisible());
    EXPECT_TRUE (r.panel.chordSoundCombo.isEnabled());
    EXPECT_EQ (r.panel.synthHostButton.findColour (juce::TextButton::buttonColourId), skin::palette.colourAt (2));
    // Kept to show that the layout changes while a plug-in is hosted and returns to exactly this
    // place afterwards.
    const auto builtInBounds = r.panel.synthHostButton.getBounds();

    r.choosePlugin ("Pad One");
    // Between the choice and the swap the button names what is loading; the built-in sound still plays.
    EXPECT_EQ (r.caption(), u8 ("Загружаю Pad One…"));
    // Nothing has pumped the message loop since the choice, so the load cannot have completed yet.
    EXPECT_EQ (r.slot().instance, nullptr);

    ASSERT_TRUE (waitFor ([&] { return r.slot().instance != nullptr && ! r.caption().startsWith (u8 ("Загружаю")); }));
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: Pad One  ▾"));
    EXPECT_TRUE (r.panel.windowButton.isVisible());
    EXPECT_FALSE (r.panel.chordSoundCombo.isEnabled());
    EXPECT_EQ (r.panel.synthHostButton.findColour (juce::TextButton::buttonColourId),
               skin::palette.colourAt (7).withAlpha ((juce::uint8) 0x40));
    // The panel was laid out again: the instrument button moved aside for "Окно" and they do not overlap.
    EXPECT_NE (r.panel.synthHostButton.getBounds(), builtInBounds);
    EXPECT_FALSE (r.panel.synthHostButton.getBounds().intersects (r.panel.windowButton.getBounds()));

    // The built-in item: the window closes, nothing new opens, everything returns.
    ASSERT_TRUE (r.choice().hasWindow());
    // The click is only posted, but the rig reads answer when the menu opens, so the value set
    // here is the one used.
    r.answer = pluginhost::instrumentMenuIds::builtIn;
    r.panel.synthHostButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.slot().instance == nullptr; }));
    EXPECT_FALSE (r.choice().hasWindow());
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: встроенный  ▾"));
    EXPECT_FALSE (r.panel.windowButton.isVisible());
    EXPECT_TRUE (r.panel.chordSoundCombo.isEnabled());
    EXPECT_EQ (r.panel.synthHostButton.getBounds(), builtInBounds);
    // Counts plug-ins destroyed while the panel still had a window; going back to the built-in
    // sound must close the window first.
    EXPECT_EQ (r.windowsOutlivingTheirPlugin, 0);
    EXPECT_TRUE (r.messages.isEmpty());
}

TEST (InstrumentChoice, TheBuiltInItemWithNothingHostedStillRefreshesTheCaption)
{
    const ScopedLanguageOverride english (1);
    ChoiceRig r;
    // Overwrites the caption, so the right text below can only come from choose() refreshing it,
    // although the slot was empty before and after.
    r.panel.synthHostButton.setButtonText ("stale");
    r.choice().choose (InstrumentMenu (r.known, false, {}), pluginhost::instrumentMenuIds::builtIn);
    EXPECT_EQ (r.caption(), localise ("Синтезатор аккордов: встроенный") + u8 ("  ▾"));
    // localise() returning its argument unchanged would satisfy the check above, so this one makes
    // sure that a translation was really found.
    EXPECT_NE (r.caption(), u8 ("Синтезатор аккордов: встроенный  ▾"));   // the English text
}

TEST (InstrumentChoice, TheMenuIsBuiltAtEachOpeningUnderTheButtonWithTheHostedPluginTicked)
{
    const ScopedLanguageOverride russian (0);
    ChoiceRig r;
    r.panel.synthHostButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.menusShown == 1; }));
    EXPECT_EQ (r.lastTarget, &r.panel.synthHostButton);
    EXPECT_TRUE (find (r.lastMenu, 1).ticked);
    EXPECT_EQ (find (r.lastMenu, 1).text, u8 ("Встроенные звуки"));
    // With plug-ins already known the search item speaks of refreshing the list; with an empty
    // list it has the other text, which the scan test checks.
    EXPECT_EQ (find (r.lastMenu, 2).text, u8 ("Обновить список синтезаторов"));

    r.hostAndWait ("Pad Two");

    // A list changed since the last opening is read again.
    r.known.add (testinstrument::describe ("Organ", "Bellows", "/nowhere/Organ.vst3", 9));
    r.menusShown = 0;
    // hostAndWait() leaves the id of "Pad Two" as the answer. Without this reset the next opening
    // would choose that plug-in again.
    r.answer = 0;
    r.panel.synthHostButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.menusShown == 1; }));
    EXPECT_FALSE (find (r.lastMenu, 1).ticked);

    // Each maker is a submenu with its plug-ins inside, so ticks are collected one level down.
    // Comparing whole lists also shows that no second plug-in is ticked.
    juce::StringArray ticked, makers;
    for (const auto& line : lines (r.lastMenu))
        if (line.subMenu != nullptr)
        {
            makers.add (line.text);
            for (const auto& item : lines (*line.subMenu))
                if (item.ticked)
                    ticked.add (item.text);
        }
    EXPECT_EQ (makers, juce::StringArray ({ "Acme", "Bellows" }));
    EXPECT_EQ (ticked, juce::StringArray ({ "Pad Two  (VST3)" }));
}

TEST (InstrumentChoice, TheWindowButtonKeepsOneWindowAndAnotherPluginReplacesIt)
{
    ChoiceRig r;
    r.hostAndWait ("Pad One");

    // The load from the menu opens the new plug-in's window by itself.
    auto* first = r.choice().getWindows().getWindow();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getName(), u8 ("Pad One — Quorvelle"));
    EXPECT_TRUE (first->isOnDesktop());
    EXPECT_TRUE (first->isAlwaysOnTop());
    EXPECT_EQ (pluginWindowsOnDesktop(), 1);

    // Both clicks are posted and handled during the pumping. The pointer must stay the same, which
    // shows that the window was brought forward and not rebuilt, and the desktop count shows that
    // no second one appeared.
    r.panel.windowButton.triggerClick();
    r.panel.windowButton.triggerClick();
    pumpFor (100);
    EXPECT_EQ (r.choice().getWindows().getWindow(), first);
    EXPECT_EQ (pluginWindowsOnDesktop(), 1);

    // Another plug-in: the old window goes at the swap, before the old plug-in dies; the new one opens.
    r.hostAndWait ("Pad Two");
    ASSERT_TRUE (r.choice().hasWindow());
    EXPECT_EQ (r.choice().getWindows().getWindow()->getName(), u8 ("Pad Two — Quorvelle"));
    EXPECT_EQ (pluginWindowsOnDesktop(), 1);
    EXPECT_EQ (r.windowsOutlivingTheirPlugin, 0);

    // Closed with its close button, it goes on a later turn; the button opens a fresh one.
    r.choice().getWindows().getWindow()->closeButtonPressed();
    ASSERT_TRUE (waitFor ([&] { return ! r.choice().hasWindow(); }));
    EXPECT_EQ (pluginWindowsOnDesktop(), 0);
    // Closing the window does not unload the plug-in, so the button can open a new window without
    // another load.
    EXPECT_NE (r.slot().instance, nullptr);
    r.panel.windowButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.choice().hasWindow(); }));
    EXPECT_EQ (pluginWindowsOnDesktop(), 1);
    EXPECT_TRUE (r.panel.isBusy());
}

TEST (InstrumentChoice, APluginFromASavedStateShowsInTheCaptionWithoutOpeningItsWindow)
{
    const ScopedLanguageOverride russian (0);
    ChoiceRig r;
    // Goes straight to the slot, as loading a saved project would, and not through the menu. The
    // caption follows the slot's change, but the window is opened only by a choice from the menu
    // or by the button.
    r.slot().restore (testinstrument::describe ("Pad Two", "Acme", "/nowhere/PadTwo.vst3", 2), {});
    ASSERT_TRUE (waitFor ([&] { return r.slot().instance != nullptr; }));
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: Pad Two  ▾"));
    EXPECT_TRUE (r.panel.windowButton.isVisible());
    EXPECT_FALSE (r.panel.chordSoundCombo.isEnabled());
    EXPECT_FALSE (r.choice().hasWindow());

    // A state without a plug-in takes it away again, with its window.
    r.panel.windowButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.choice().hasWindow(); }));
    // The window was opened just before so that this also covers closing it when the plug-in
    // leaves from outside the menu.
    r.slot().restoreNone();
    ASSERT_TRUE (waitFor ([&] { return r.slot().instance == nullptr; }));
    EXPECT_FALSE (r.choice().hasWindow());
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: встроенный  ▾"));
    EXPECT_EQ (r.windowsOutlivingTheirPlugin, 0);
}

TEST (InstrumentChoice, FailuresReachTheMessageBoxAndTheCaptionReturns)
{
    const ScopedLanguageOverride russian (0);
    ChoiceRig r;
    r.hostAndWait ("Pad One");
    // Closes the window that came with the load, so the check after the failure can tell whether
    // the failed load opened one.
    r.choice().getWindows().close();

    // A failed load names the plug-in; what was hosted stays, and so does its caption.
    r.choosePlugin ("Broken Pad");
    ASSERT_TRUE (waitFor ([&] { return r.messages.size() == 1; }));
    EXPECT_EQ (r.messages[0], u8 ("Не получилось загрузить Broken Pad: ?"));
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: Pad One  ▾"));
    // The slot keeps "Pad One" because a failed creation never replaces what is hosted.
    EXPECT_EQ (r.slot().description.name, "Pad One");
    EXPECT_FALSE (r.choice().hasWindow());

    // A plug-in without a window of its own loads, and the user is told there is no window.
    r.hostAndWait ("Bare");
    ASSERT_TRUE (waitFor ([&] { return r.messages.size() == 2; }));
    EXPECT_EQ (r.messages[1], u8 ("У этого синтезатора нет своего окна."));
    EXPECT_FALSE (r.choice().hasWindow());
    // The button stays usable for such a plug-in and repeats the explanation, which makes it the
    // third message.
    r.panel.windowButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.messages.size() == 3; }));
    EXPECT_FALSE (r.choice().hasWindow());
}

// The panel is destroyed between the choice and the completion of the load, which lets the
// completion arrive with no panel left to tell. ChoiceRig is not used, since its panel lives as
// long as the rig.
TEST (InstrumentChoice, APanelGoneWhileAPluginLoadsIsLeftAlone)
{
    ProcessorRig rig;
    auto& slot = rig.processor->hostedPlugin;
    slot.resolve = [] (const juce::PluginDescription& d) { return std::optional<juce::PluginDescription> (d); };
    slot.createInstance = [] (const juce::PluginDescription&, double, int, pluginhost::Slot::CreationDone done)
    {
        // Captures only the completion, so the posted call depends on neither the panel nor a
        // local of this test.
        juce::MessageManager::callAsync ([done] { done (std::make_unique<testinstrument::Instrument>(), {}); });
    };

    auto panel = std::make_unique<MainPanel> (*rig.processor);
    panel->instrumentChoice.knownPlugins = [] { return juce::Array<juce::PluginDescription> { testinstrument::describe ("Pad") }; };
    // The menu is built from the panel's own list of one plug-in, so firstPlugin is the id of
    // "Pad".
    const InstrumentMenu menu (panel->instrumentChoice.knownPlugins(), false, {});
    panel->instrumentChoice.choose (menu, pluginhost::instrumentMenuIds::firstPlugin);
    // The message loop has not run since choose(), so the creation is still waiting in the queue.
    panel.reset();
    // The panel has to take its callback out of the slot on destruction; the slot belongs to the
    // processor and would otherwise call into a destroyed object.
    EXPECT_FALSE (slot.onChange);

    // The slot still completes the load; nothing touches the panel that has gone.
    ASSERT_TRUE (waitFor ([&] { return slot.instance != nullptr; }));

    // A new panel finds the plug-in hosted and says so; its window stays shut until asked for.
    MainPanel again (*rig.processor);
    EXPECT_TRUE (again.synthHostButton.getButtonText().contains ("Pad"));
    EXPECT_TRUE (again.windowButton.isVisible());
    EXPECT_FALSE (again.instrumentChoice.hasWindow());
}

TEST (InstrumentChoice, TheScanRunsFromTheMenuShowsItsProgressAndReopensTheMenu)
{
    const ScopedLanguageOverride russian (0);
    ChoiceRig r;
    // Loads the list from the file at each call, so what the menu offers at the end has really
    // been written by the scan and not just kept in memory.
    r.choice().knownPlugins = []   // offered from "Plugins.xml"
    {
        juce::KnownPluginList list;
        pluginhost::loadKnownPlugins (list);
        return list.getTypes();
    };

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    const auto module = folder.getChildFile ("Fake Synth.vst3");
    // An empty directory with the right ending is enough for the search to come across it, because
    // the scanner below never opens it.
    ASSERT_TRUE (module.createDirectory());
    // Without a stored list the first menu has nothing but the built-in sound and the search.
    pluginhost::knownPluginsFile().deleteFile();

    int scanned = 0;
    r.choice().scanner = [&] (juce::AudioPluginFormat&, const juce::String& identifier,
                              juce::OwnedArray<juce::PluginDescription>& found)
    {
        // Modules that happen to be installed on the machine are counted but add nothing, which is
        // why the check below asks for at least one scanned module and not exactly one.
        ++scanned;
        if (identifier == module.getFullPathName())
            found.add (new juce::PluginDescription (testinstrument::describe ("Fake Synth", "Fakers", identifier, 77)));
        return pluginhost::ModuleScanResult::scanned;
    };

    // Without a list the menu offers only the search.
    r.panel.synthHostButton.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return r.menusShown == 1; }));
    EXPECT_EQ (ids (r.lastMenu), (std::vector<int> { 1, 2 }));
    EXPECT_EQ (find (r.lastMenu, 2).text, u8 ("Найти синтезаторы на этом компьютере…"));

    // Chooses the search item by its id without going through a click, so the scan exists as soon
    // as the call returns.
    r.choice().choose (InstrumentMenu (juce::Array<juce::PluginDescription>(), false, {}), 2);
    ASSERT_NE (r.choice().getScan(), nullptr);
    EXPECT_TRUE (r.caption().startsWith (u8 ("Ищу плагины… ")));
    EXPECT_TRUE (r.caption().endsWith (u8 ("%  ▾")));

    // No menu opens while the scan runs.
    r.menusShown = 0;
    // The caption shows the progress during a scan, and a menu opened now would offer a list that
    // is about to change.
    r.choice().showHostMenu();
    EXPECT_EQ (r.menusShown, 0);

    // It ends by itself, writes the list and opens the menu again with what it found.
    ASSERT_TRUE (waitFor ([&] { return r.choice().getScan() == nullptr && r.menusShown == 1; }));
    EXPECT_GE (scanned, 1);
    EXPECT_EQ (r.caption(), u8 ("Синтезатор аккордов: встроенный  ▾"));
    EXPECT_TRUE (pluginhost::knownPluginsFile().loadFileAsString().contains ("Fake Synth"));
    const auto menu = lines (r.lastMenu);
    // The entries after the two fixed items are submenus of makers; the size is asserted because
    // menu[2] is read next.
    ASSERT_GE (menu.size(), 3u);
    ASSERT_NE (menu[2].subMenu, nullptr);
    EXPECT_EQ (menu[2].text, "Fakers");
    EXPECT_EQ (find (*menu[2].subMenu, 100).text, "Fake Synth  (VST3)");

    pluginhost::knownPluginsFile().deleteFile();
    folder.deleteRecursively();
}

TEST (InstrumentChoice, ClosingThePanelDuringAScanWritesNothing)
{
    ProcessorRig rig;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    ASSERT_TRUE (folder.getChildFile ("Slow.vst3").createDirectory());
    // Removed beforehand so that a file found at the end can only have been written by this scan.
    pluginhost::knownPluginsFile().deleteFile();

    {
        MainPanel panel (*rig.processor);
        panel.instrumentChoice.scanner = [] (juce::AudioPluginFormat&, const juce::String&,
                                             juce::OwnedArray<juce::PluginDescription>&)
        {
            return pluginhost::ModuleScanResult::scanned;
        };
        // The message loop is not pumped before the block ends, so the panel is destroyed while
        // its scan still exists.
        panel.instrumentChoice.startScan();
        ASSERT_NE (panel.instrumentChoice.getScan(), nullptr);
    }

    // Gives anything the scan may have left in the message queue the chance to run before the
    // files are checked. Neither the list nor the guard file may be there.
    pumpFor (100);
    EXPECT_FALSE (pluginhost::knownPluginsFile().exists());
    EXPECT_FALSE (pluginhost::scanGuardFile().exists());
    folder.deleteRecursively();
}

// With QUORVELLE_SHOTS_DIR set: the sound card with a hosted instrument's caption, and the instrument menu as the
// user sees it, in several skins and languages, written as PNGs to look at.
TEST (InstrumentChoiceSnapshot, TheSoundCardWithAHostedInstrumentAndTheMenu)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QUORVELLE_SHOTS_DIR", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "set QUORVELLE_SHOTS_DIR to write the pictures";

    const juce::File out (folder);
    out.createDirectory();

    const auto writePng = [] (const juce::Image& image, const juce::File& file)
    {
        // A FileOutputStream opens an existing file at its end, so without this a second run would
        // append a new picture to the old one.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        return stream.openedOk() && png.writeImageToStream (image, stream);
    };

    // Three skins, five languages and two states make 30 rounds, each with a picture of the card
    // and one of the menu.
    for (const int skinIndex : { 0, 1, 10 })
        for (const int language : { 0, 1, 3, 6, 7 })
            for (const bool hosted : { false, true })
            {
                ProcessorRig rig;
                // Skin and language are set before the editor is created, so it is built with them
                // from the start.
                writePreference ("skin", skinIndex);
                rig.processor->language = language;
                auto& slot = rig.processor->hostedPlugin;
                if (hosted)
                    slot.install (std::make_unique<testinstrument::Instrument>(),
                                  testinstrument::describe ("Vital Pad Collection", "Matt Tytel"), {});

                // The caller owns what createEditor() returns, so it goes straight into a
                // unique_ptr.
                std::unique_ptr<ChordPlayerEditor> editor (dynamic_cast<ChordPlayerEditor*> (rig.processor->createEditor()));
                const auto size = editorscale::sizeAtScale (1.0f, editor->baseHeight());
                editor->setSize (size.x, size.y);
                auto& panel = *editor->getPanel();
                panel.instrumentChoice.knownPlugins = []
                {
                    // The list mixes awkward cases to look at: "Synth 10" beside "Synth 2", a
                    // maker in lower case and a plug-in with an empty maker.
                    return juce::Array<juce::PluginDescription> {
                        testinstrument::describe ("Vital Pad Collection", "Matt Tytel", "/a/Vital.vst3", 1),
                        testinstrument::describe ("Surge XT", "Surge Synth Team", "/a/Surge.vst3", 2),
                        testinstrument::describe ("Synth 10", "acme", "/a/S10.vst3", 3),
                        testinstrument::describe ("Synth 2", "acme", "/a/S2.vst3", 4),
                        testinstrument::describe ("Organ", "", "/a/Organ.vst3", 5)
                    };
                };

                const auto name = juce::String ("synth-skin") + juce::String (skinIndex) + "-lang" + juce::String (language)
                                  + (hosted ? "-hosted" : "-builtin");
                // Takes a margin of 4 pixels around the card, cut off at the edge of the panel so
                // that the picture has no empty border.
                const auto card = panel.soundCardBox.expanded (4).getIntersection (panel.getLocalBounds());
                writePng (panel.createComponentSnapshot (card, true, 1.0f), out.getChildFile (name + "-card.png"));

                // The menu itself, shown under the button of a panel on the screen.
                editor->addToDesktop (0);
                editor->setVisible (true);
                // The menu becomes a desktop component of its own, so a higher count than before
                // the click shows that it is up.
                const int before = juce::Desktop::getInstance().getNumComponents();
                panel.synthHostButton.onClick();
                waitFor ([&] { return juce::Desktop::getInstance().getNumComponents() > before; });
                // Leaves the menu time to finish appearing before it is drawn into the picture.
                pumpFor (150);
                for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                    if (auto* c = juce::Desktop::getInstance().getComponent (i); c != nullptr && c != editor.get())
                        writePng (c->createComponentSnapshot (c->getLocalBounds(), true, 1.0f),
                                  out.getChildFile (name + "-menu.png"));
                juce::PopupMenu::dismissAllActiveMenus();
                // The menu is dismissed and the loop pumped while the editor still exists, so a
                // late completion of the menu finds its button alive.
                pumpFor (50);
                editor.reset();
                // The language index is global, so it is put back to 1 before the next round or
                // test.
                languageIndex.store (1);
            }
}

TEST (InstrumentChoice, ClosingTheEditorTakesThePluginWindowAlongAndThePluginPlaysOn)
{
    ProcessorRig rig;
    auto& slot = rig.processor->hostedPlugin;
    testinstrument::Options options;
    options.withEditor = true;
    slot.install (std::make_unique<testinstrument::Instrument> (options), testinstrument::describe ("Pad"), {});

    auto panel = std::make_unique<MainPanel> (*rig.processor);
    // The handler runs inside this call, so the window can be asserted on the next line without
    // waiting.
    panel->windowButton.onClick();
    ASSERT_TRUE (panel->instrumentChoice.hasWindow());
    EXPECT_EQ (pluginWindowsOnDesktop(), 1);

    // The window belongs to the panel and goes with it, while the plug-in belongs to the
    // processor's slot and stays hosted. The callback must be gone too, since the slot outlives
    // the panel.
    panel.reset();
    EXPECT_EQ (pluginWindowsOnDesktop(), 0);
    EXPECT_FALSE (slot.onChange);
    EXPECT_TRUE (slot.isHosting());
}
