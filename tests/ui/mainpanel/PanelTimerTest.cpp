/*
 * Drives the panel's periodic tick by hand and checks what it carries from the processor to the
 * components: section buttons, selection, meter, key hint, file lists, held notes and strip
 * repaints. TimerRig supplies the clock, so blinking and repaint intervals need no waiting. Most
 * tests change processor state or a parameter, call tick and read the result, as the components
 * catch up at the tick and not at the change. The pure rules in timerrules are checked directly
 * with numbers.
 */
#include <ui/editor/EditorRig.h>

using namespace editortest;

namespace
{
    /** A panel whose tick runs on a clock the test sets. */
    struct TimerRig
    {
        explicit TimerRig (bool standalone = false) : rig (standalone), panel (*rig.processor)
        {
            // The callback reads now through this, so a test sets the time by assigning the
            // member, in milliseconds, and the rig must not be moved.
            panel.panelTimer.clock = [this] { return now; };
        }

        ChordPlayerProcessor& processor() { return *rig.processor; }

        void tick (int n = 1)
        {
            for (int i = 0; i < n; ++i)
                panel.panelTimer.tick();
        }

        void setChainLength (int count)
        {
            // Edits the chain of the active section; the slots are reset, so nothing of an earlier
            // chain remains in them.
            processor().editChain ([count] (theory::Progression& chain)
            {
                chain.count = count;
                for (int i = 0; i < count; ++i)
                    chain.slots[(size_t) i] = theory::Slot {};
            });
        }

        ProcessorRig rig;
        MainPanel panel;
        juce::uint32 now = 0;
    };

    // The blink state travels as a property on the button; a property that was not set converts to
    // false.
    bool waiting (MainPanel& panel, int i) { return (bool) panel.sectionButtons[(size_t) i].getProperties()["waiting"]; }
}

TEST (PanelTimer, PendingSectionBlinksEveryQuarterSecond)
{
    TimerRig t;
    t.tick();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (waiting (t.panel, i));

    t.processor().published.pendingVariant = 1;
    // Counted in quarters of a second from 1000, even ones are lit: 1249 is still in quarter 0,
    // 1250 begins quarter 1, and 1800 lies in quarter 3.
    const struct { juce::uint32 at; bool on; } steps[] = { { 1000, true }, { 1249, true }, { 1250, false },
                                                           { 1499, false }, { 1500, true }, { 1800, false } };
    for (const auto& step : steps)
    {
        t.now = step.at;
        t.tick();
        EXPECT_EQ (waiting (t.panel, 1), step.on) << step.at;
        EXPECT_FALSE (waiting (t.panel, 0));
        EXPECT_FALSE (waiting (t.panel, 2));
    }

    t.processor().published.pendingVariant = -1;
    // 2000 would be a lit quarter, so the dark button comes from the withdrawn request and not
    // from the blink's phase.
    t.now = 2000;
    t.tick();
    EXPECT_FALSE (waiting (t.panel, 1));
}

TEST (PanelTimer, SectionSwitchClampsTheSelection)
{
    // Length 2 clamps the slot to 1; an empty chain gives -1, meaning no slot.
    for (const int shorter : { 2, 0 })
    {
        TimerRig t;
        auto& processor = t.processor();
        t.setChainLength (4);
        processor.requestVariant (1);   // B starts as a copy of A
        t.setChainLength (shorter);
        processor.requestVariant (0);
        // This tick lets the timer see section A, so that the later one notices the change to B.
        t.tick();

        // Slots 1 and 3 are marked. The mask is dropped as a whole after the switch, even though
        // slot 1 also exists in a chain of two.
        processor.setSelection (3, 0b1010);
        processor.requestVariant (1);
        ASSERT_EQ (processor.activeVariant(), 1);
        t.tick();
        EXPECT_EQ (processor.getSelectedSlot(), shorter - 1);
        EXPECT_EQ (processor.getSelectionMask(), 0u);
        EXPECT_TRUE (t.panel.sectionButtons[1].getToggleState());
        EXPECT_FALSE (t.panel.sectionButtons[0].getToggleState());
    }
}

TEST (PanelTimer, StandaloneMeterLeavesAutoWithinEightTicks)
{
    TimerRig t (true);
    // Value 0 is the automatic meter. With no host to follow, the standalone program has to settle
    // on a real one.
    t.rig.setPlain (ParameterIds::timeSig, 0.0f);
    t.tick (8);
    EXPECT_EQ (juce::roundToInt (t.rig.plain (ParameterIds::timeSig)), 1);

    // A plug-in follows the host's meter.
    TimerRig plugin;
    plugin.rig.setPlain (ParameterIds::timeSig, 0.0f);
    // Twice the ticks that suffice for the standalone program, to show that the value stays on
    // automatic.
    plugin.tick (16);
    EXPECT_EQ (juce::roundToInt (plugin.rig.plain (ParameterIds::timeSig)), 0);
    EXPECT_EQ (plugin.panel.panelTimer.hostTimeSigText, "4/4");
}

TEST (PanelTimer, RecordCaption)
{
    EXPECT_EQ (timerrules::recordCaption (true, 65 * 48000, 48000.0), localise ("■  Стоп") + "  1:05");
    // A sample rate of 0 reads as zero time instead of dividing by it.
    EXPECT_EQ (timerrules::recordCaption (true, 65 * 48000, 0.0), localise ("■  Стоп") + "  0:00");
    // Begun seconds are not counted: the 100 samples beyond ten minutes leave 10:00.
    EXPECT_EQ (timerrules::recordCaption (true, 600 * 44100 + 100, 44100.0), localise ("■  Стоп") + "  10:00");
    EXPECT_EQ (timerrules::recordCaption (false, 1000, 44100.0), localise ("●  Запись"));
}

TEST (PanelTimer, UserFilesAreListedInNaturalOrderOnTheSlowDuty)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("panel-timer-styles");
    // Removed first, so files left by an interrupted run cannot alter the counts.
    folder.deleteRecursively();
    folder.createDirectory();
    folder.getChildFile ("Groove 10.qvstyle").replaceWithText ("{}");
    folder.getChildFile ("groove 2.qvstyle").replaceWithText ("{}");
    folder.getChildFile ("notes.txt").replaceWithText ("");

    TimerRig t;
    t.panel.panelTimer.stylesFolder = [folder] { return folder; };
    t.panel.panelTimer.rhythmsFolder = [folder] { return folder.getChildFile ("missing"); };
    // With no listing taken, the next tick lists at once. Zeroing tickCount as well fixes the
    // following listing at the 32nd tick: 1 + 30 + 1.
    t.panel.panelTimer.listingsTaken = 0;
    t.panel.panelTimer.tickCount = 0;
    t.tick();

    auto& files = t.panel.panelTimer.styleFiles;
    // The text file is left out by its extension. Order ignores case and compares numbers by
    // value, so 2 comes before 10, and a folder that does not exist yields an empty list.
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "groove 2.qvstyle");
    EXPECT_EQ (files[1].getFileName(), "Groove 10.qvstyle");
    EXPECT_TRUE (t.panel.panelTimer.rhythmFiles.isEmpty());

    // Not listed again on every tick: only the 32-tick duty sees a new file.
    folder.getChildFile ("Groove 3.qvstyle").replaceWithText ("{}");
    t.tick (30);
    EXPECT_EQ (files.size(), 2);
    EXPECT_EQ (t.panel.panelTimer.listingsTaken, 1);
    t.tick();
    EXPECT_EQ (files.size(), 3);
    EXPECT_EQ (files[1].getFileName(), "Groove 3.qvstyle");

    // Names are matched without the extension; index 2, as "Groove 3" has moved in before it.
    EXPECT_EQ (timerrules::fileIndexForName (files, "Groove 10"), 2);
    EXPECT_EQ (timerrules::fileIndexForName (files, "Other"), -1);
    EXPECT_EQ (timerrules::unlistedUserText ("Mine", localise ("Свой стиль")), "Mine");
    EXPECT_EQ (timerrules::unlistedUserText ({}, localise ("Свой стиль")), localise ("Свой стиль"));
    folder.deleteRecursively();
}

TEST (PanelTimer, WhiteKeyChordsAreDrainedEvenWhenNotAdded)
{
    for (const bool adding : { false, true })
    {
        TimerRig t;
        t.setChainLength (1);
        t.rig.setPlain (ParameterIds::whiteChords, 1.0f);
        t.rig.setPlain (ParameterIds::whiteChordsAdd, adding ? 1.0f : 0.0f);

        theory::Slot slot;
        slot.degree = 3;
        // Two chords wait between ticks, and a single tick has to take both: the chain grows from
        // 1 to 3 when adding is on, and the highlight shows the later degree, 4.
        t.processor().whiteChordFifo.push (slot);
        slot.degree = 4;
        t.processor().whiteChordFifo.push (slot);
        t.tick();

        // Emptied in both cases, otherwise chords played with adding off would turn up in the
        // chain once it is switched on.
        EXPECT_EQ (t.processor().whiteChordFifo.getNumReady(), 0);
        EXPECT_EQ (t.processor().copyProgression().count, adding ? 3 : 1);
        EXPECT_EQ (t.panel.panelTimer.lastWhiteDegree, 4);
        EXPECT_EQ (t.panel.panelTimer.keyHint.soundingDegree, 4);

        // Switching white-key chords off clears the highlight at the next tick.
        t.rig.setPlain (ParameterIds::whiteChords, 0.0f);
        t.tick();
        EXPECT_EQ (t.panel.panelTimer.lastWhiteDegree, -1);
    }
}

TEST (PanelTimer, KeyHintFollowsTheSongsModeUnderAKeyChange)
{
    TimerRig t;
    t.processor().editChain ([] (theory::Progression& chain)
    {
        chain.count = 2;
        chain.slots[0] = {};
        chain.slots[1] = {};
        chain.slots[1].keyTo = 0;     // C minor from slot 1 on, while the song is in C major
        chain.slots[1].keyMode = 1;
    });
    // The slot has the song's tonic, so the mode alone sets the two keys apart; comparing tonics
    // would hide the hint.
    t.processor().setSelection (1, 0);
    t.tick();
    EXPECT_EQ (t.panel.keyHintLabel.getText(), localise ("Здесь тональность:") + " " + theory::keyName (0, 1));

    // The song turns minor: the key at the slot is the song's own now, so the hint goes.
    t.rig.setPlain (ParameterIds::mode, 1.0f);
    t.tick();
    EXPECT_TRUE (t.panel.keyHintLabel.getText().isEmpty());
    EXPECT_FALSE (t.panel.keyHintLabel.isVisible());

    // On the first slot (in the song's key, now minor) the hint stays empty; back on major it shows again.
    t.rig.setPlain (ParameterIds::mode, 0.0f);
    t.tick();
    EXPECT_FALSE (t.panel.keyHintLabel.getText().isEmpty());
}

TEST (PanelTimer, KeyboardFocusLossReleasesHeldNotes)
{
    TimerRig t (true);
    auto& keys = t.panel.panelKeys;
    std::vector<int> sent;
    std::set<juce::juce_wchar> down { 'a', 'd' };
    keys.isKeyDown = [&] (juce::juce_wchar c) { return down.count (c) > 0; };
    keys.send = [&] (const juce::MidiMessage& m) { sent.push_back ((m.isNoteOn() ? 1 : -1) * m.getNoteNumber()); };
    keys.keyStateChanged();
    sent.clear();

    // While this program is in front the tick polls the keys: a release without a key event is noticed.
    bool foreground = true;
    t.panel.panelTimer.isForeground = [&] { return foreground; };
    // "d" goes up without a call to keyStateChanged, as when the window misses the event; the tick
    // itself has to end note 64.
    down.erase ('d');
    t.tick();
    EXPECT_EQ (sent, std::vector<int> ({ -64 }));

    // "a" is still held, but another program is in front and its release may not be seen here, so
    // the note ends right away.
    foreground = false;
    t.tick();
    EXPECT_EQ (sent, std::vector<int> ({ -64, -60 }));
    EXPECT_TRUE (keys.heldKeys.empty());
}

TEST (PanelTimer, PlaybackRepaintsOnlyAroundThePlayhead)
{
    EXPECT_EQ (timerrules::playheadColumns (-1.0, 100.0, 800, 60), juce::Rectangle<int>());
    // The playhead starts 8 px in, and a strip of 7 px to each side covers x 1 to 15. At 7.99 bars
    // the strip begins past x 800, so nothing is left to repaint.
    EXPECT_EQ (timerrules::playheadColumns (0.0, 100.0, 800, 60), juce::Rectangle<int> (1, 0, 14, 60));
    EXPECT_TRUE (timerrules::playheadColumns (7.99, 100.0, 800, 60).isEmpty());   // past the right edge
    // 8 px at each side leave 800 of 816. Two bars count as four, giving 200 px each; seven get
    // the 100 px of an eight-bar strip.
    EXPECT_DOUBLE_EQ (timerrules::stripPixelsPerBar (816, 2.0), 200.0);    // at least four bars wide
    EXPECT_DOUBLE_EQ (timerrules::stripPixelsPerBar (816, 7.0), 100.0);

    // A full repaint at least once a second, else only partial ones while the playhead moves.
    TimerRig t;
    t.setChainLength (4);
    t.now = 5000;
    t.tick();
    auto& timer = t.panel.panelTimer;
    EXPECT_EQ (timer.lastFullStripRepaint, 5000u);
    // The playhead has moved but 500 ms have passed since the full repaint, so its time stays
    // 5000. At 6001 more than a second is over and it is renewed.
    t.processor().published.chainPosition = 0.5;
    t.now = 5500;
    t.tick();
    EXPECT_EQ (timer.lastFullStripRepaint, 5000u);
    t.now = 6001;
    t.tick();
    EXPECT_EQ (timer.lastFullStripRepaint, 6001u);
}

TEST (PanelTimer, StyleComboListsUserFilesAndFollowsTheStyle)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("panel-timer-combo");
    folder.deleteRecursively();
    folder.createDirectory();
    folder.getChildFile ("Mine 10.qvstyle").replaceWithText ("{}");
    folder.getChildFile ("Mine 2.qvstyle").replaceWithText ("{}");

    TimerRig t;
    t.panel.panelTimer.stylesFolder = [folder] { return folder; };
    // The folder holds style files alone, so the rhythm combo finds none of its own.
    t.panel.panelTimer.rhythmsFolder = [folder] { return folder; };
    t.panel.panelTimer.listingsTaken = 0;
    t.tick();

    auto& combo = t.panel.styleCombo;
    // Id ranges tell the entries apart: 9001 is the create entry, user files count from 5001 in
    // listed order, and built-in styles use their parameter value plus 1, since id 0 means no
    // selection in a ComboBox.
    EXPECT_EQ (combo.getItemId (0), 9001);
    EXPECT_EQ (combo.getItemText (1), "Mine 2");
    EXPECT_EQ (combo.getItemId (1), 5001);
    EXPECT_EQ (combo.getItemText (2), "Mine 10");
    EXPECT_EQ (combo.getSelectedId(), juce::roundToInt (t.rig.plain (ParameterIds::style)) + 1);

    t.rig.setPlain (ParameterIds::style, 3.0f);
    t.tick();
    EXPECT_EQ (combo.getSelectedId(), 4);
    EXPECT_EQ (t.panel.panelTimer.styleListKey, "s:3");

    // A user style that matches no file shows its name; a blank one the fallback.
    PanelSnapshot s;
    s.userStyle = true;
    s.userStyleName = "Lost";
    // Filled from a hand-made snapshot, so no processor state is involved. A style without a file
    // gets an entry of its own, 9002; "Mine 10" is the second file and selects 5002.
    userfilecombos::fillStyleCombo (combo, t.panel.panelTimer.styleFiles, s);
    EXPECT_EQ (combo.getText(), "Lost");
    EXPECT_EQ (combo.getItemId (1), 9002);
    s.userStyleName = "Mine 10";
    userfilecombos::fillStyleCombo (combo, t.panel.panelTimer.styleFiles, s);
    EXPECT_EQ (combo.getSelectedId(), 5002);
    s.userStyleName = {};
    userfilecombos::fillStyleCombo (combo, t.panel.panelTimer.styleFiles, s);
    EXPECT_EQ (combo.getText(), localise ("Свой стиль"));

    // The rhythm combo: no rhythm files here, so the six rhythms, then create.
    EXPECT_EQ (t.panel.melRhythmCombo.getItemId (6), 9001);
    folder.deleteRecursively();
}

TEST (PanelTimer, SectionClickAndScaleCaption)
{
    TimerRig t;
    juce::String caption;
    t.panel.panelTimer.onScalePercent = [&] (const juce::String& text) { caption = text; };
    t.processor().uiScale = 1.25f;
    t.tick();
    EXPECT_EQ (caption, "125%");

    // Stopped: a left click switches at once and the buttons follow.
    t.panel.sectionButtons[2].triggerClick();
    // triggerClick posts its click as a message, so the loop has to run before the switch can be
    // seen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (t.processor().activeVariant(), 2);
    EXPECT_TRUE (t.panel.sectionButtons[2].getToggleState());
    EXPECT_FALSE (t.panel.sectionButtons[0].getToggleState());
}
