/*
 * Builds the file menu from a plain State and reads the finished juce::PopupMenu back through the
 * helpers of MenuWalk.h, without showing it. Since buildFileMenu() depends on the State alone,
 * most tests fill in a few fields and check ids, texts, ticks and enabled items. The last test
 * covers the step before that, in which stateOf() reads a State from a processor.
 */
#include "MenuWalk.h"

#include <ui/mainpanel/MainPanel.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

using namespace menuwalk;

namespace
{
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    struct FileMenuTest : ::testing::Test
    {
        // Held by the fixture so that it covers the whole test: the texts are looked up while the
        // menu is built, and the checks compare them with the Russian originals.
        ScopedLanguageOverride russian { 0 };   // the source texts
    };
}

TEST_F (FileMenuTest, ItemsInOrderWithTheirShortcuts)
{
    filemenu::State state;
    state.presets = { "Ambient", "Ballad" };
    const auto menu = filemenu::buildFileMenu (state);
    const auto top = lines (menu);

    ASSERT_FALSE (top.empty());
    EXPECT_EQ (top[0].text, u8 ("Пресеты"));
    ASSERT_NE (top[0].subMenu, nullptr);
    // A preset's id is 1000 plus its position in the list, so "Ballad" at position 1 has id 1001.
    EXPECT_EQ (ids (*top[0].subMenu), (std::vector<int> { 1000, 1001 }));
    EXPECT_EQ (find (*top[0].subMenu, 1001).text, "Ballad");

    // Fixes the order on screen, which is not the numeric order: the recording items 7 and 8 come
    // before 5. The ids are matched to actions elsewhere, so moving an item must not renumber it.
    EXPECT_EQ (ids (menu), (std::vector<int> { 1, 2, 3, 4, 7, 8, 5, 6, 9 }));

    const std::pair<int, const char*> shortcuts[] = { { 1, "Ctrl+O" }, { 2, "Ctrl+S" }, { 3, "" }, { 4, "Ctrl+E" },
                                                      { 7, "Ctrl+R" }, { 6, "Ctrl+," }, { 9, "" } };
    for (const auto& [id, text] : shortcuts)
        EXPECT_EQ (find (menu, id).shortcut, text) << id;

    EXPECT_EQ (find (menu, 7).text, u8 ("Записать исполнение"));
    // Lines with a submenu are left out, because the MIDI output line may carry a tick.
    for (const auto& line : top)
        if (line.subMenu == nullptr)
            EXPECT_FALSE (line.ticked) << line.text;
}

TEST_F (FileMenuTest, NoPresetsShowsOneDisabledLine)
{
    const auto menu = filemenu::buildFileMenu ({});
    const auto* presets = lines (menu)[0].subMenu;
    ASSERT_NE (presets, nullptr);
    const auto inner = lines (*presets);
    ASSERT_EQ (inner.size(), 1u);
    // The placeholder has id -1, outside the ids of presets and commands, and is disabled, so it
    // cannot be chosen.
    EXPECT_EQ (inner[0].id, -1);
    EXPECT_FALSE (inner[0].enabled);
    EXPECT_EQ (inner[0].text, u8 ("Пресетов пока нет"));
}

// Saving audio needs a take longer than 0, no recording in progress and a closed writer. Saving
// MIDI needs recorded events and no recording, but no audio: the last row has length 0 and still
// offers MIDI. The record item stays enabled in each row, as it also stops a take.
TEST_F (FileMenuTest, TheTakeDecidesWhatCanBeSaved)
{
    struct Case
    {
        bool recording;
        juce::int64 takeLength;
        bool writerOpen, midi;
        bool wavEnabled, midiEnabled;
        const char* recordText;
    };

    const Case cases[] = {
        { false, 0,     false, false, false, false, "Записать исполнение" },
        { false, 48000, false, true,  true,  true,  "Записать исполнение" },
        { true,  48000, false, true,  false, false, "Остановить запись" },
        { false, 48000, true,  false, false, false, "Записать исполнение" },   // the writer is still closing
        { false, 0,     false, true,  false, true,  "Записать исполнение" },
    };

    for (const auto& c : cases)
    {
        filemenu::State state;
        state.recording = c.recording;
        state.takeLength = c.takeLength;
        state.takeWriterOpen = c.writerOpen;
        state.hasRecordedMidi = c.midi;
        const auto menu = filemenu::buildFileMenu (state);
        EXPECT_EQ (find (menu, 8).enabled, c.wavEnabled) << c.recordText << c.takeLength;
        EXPECT_EQ (find (menu, 5).enabled, c.midiEnabled) << c.recordText << c.takeLength;
        EXPECT_EQ (find (menu, 7).text, u8 (c.recordText));
        EXPECT_TRUE (find (menu, 7).enabled);
    }
}

TEST_F (FileMenuTest, TheMidiOutputSubMenuIsTickedWhileOn)
{
    filemenu::State state;
    state.midiOutMenu.addItem (42, "Port");
    for (const bool on : { false, true })
    {
        state.midiOutOn = on;
        const auto menu = filemenu::buildFileMenu (state);
        // Without this flag the test would pass if the line were missing, since the checks inside
        // the loop would never run.
        bool seen = false;
        for (const auto& line : lines (menu))
            if (line.text == u8 ("MIDI-выход"))
            {
                seen = true;
                EXPECT_EQ (line.ticked, on);
                ASSERT_NE (line.subMenu, nullptr);
                EXPECT_EQ (ids (*line.subMenu), (std::vector<int> { 42 }));
            }
        EXPECT_TRUE (seen);
    }
}

TEST_F (FileMenuTest, TheStateComesFromTheProcessor)
{
    auto processor = std::make_unique<ChordPlayerProcessor>();
    auto state = filemenu::stateOf (*processor, {});
    EXPECT_FALSE (state.recording);
    EXPECT_FALSE (state.hasRecordedMidi);

    processor->published.recordingArmed = true;
    processor->recordedMidi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f));
    // A State is a snapshot, so it has to be taken again after the processor changed.
    state = filemenu::stateOf (*processor, {});
    EXPECT_TRUE (state.recording);
    EXPECT_TRUE (state.hasRecordedMidi);
    // An event is recorded, yet saving it stays disabled while the recording flag is set.
    EXPECT_FALSE (find (filemenu::buildFileMenu (state), 5).enabled);
    processor->published.recordingArmed = false;
}
