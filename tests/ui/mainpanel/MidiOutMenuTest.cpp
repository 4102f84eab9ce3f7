/*
 * Checks the structure, texts, ticks and clicks of the MIDI output menu, both for a plug-in rig
 * and for a standalone one. A menu is built once by the panel and then walked without being shown;
 * its check rows are reached through the items' custom components and clicked by calling their
 * callbacks. Because the rows' texts and ticks are asked for again after each change, the tests
 * can see an already built menu follow the processor. A changed device list, by contrast, is
 * tested with a newly built menu.
 */
#include "MenuWalk.h"

#include <ui/editor/EditorRig.h>

using namespace editortest;
using namespace menuwalk;

namespace
{
    // The literals hold non-ASCII text, which a juce::String made straight from a char pointer
    // would not decode as UTF-8.
    juce::String u8 (const char* text) { return juce::String::fromUTF8 (text); }

    struct AnyDevice : MidiDeviceOutput
    {
        void send (const juce::uint8*, int) override {}
    };

    // The index counts headings and separators too, so it matches the positions in lines(). Null
    // means either an index past the end or an item that is not a check row.
    MenuCheckRow* rowOf (const juce::PopupMenu& menu, int index)
    {
        int i = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++i)
            if (i == index)
                return dynamic_cast<MenuCheckRow*> (it.getItem().customComponent.get());
        return nullptr;
    }

    /** Every check row of a menu level with its position. */
    std::vector<std::pair<int, MenuCheckRow*>> rows (const juce::PopupMenu& menu)
    {
        // The number in each pair is the item's id, not its index. Rows that open a sub-menu can
        // share the id -1.
        std::vector<std::pair<int, MenuCheckRow*>> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (auto* row = dynamic_cast<MenuCheckRow*> (it.getItem().customComponent.get()))
                result.emplace_back (it.getItem().itemID, row);
        return result;
    }

    // Calls each row's tick callback now, so the answer reflects the current state and not the one
    // at building time. Rows without a callback, such as channel headings, are passed over.
    std::vector<int> tickedIds (const juce::PopupMenu& menu)
    {
        std::vector<int> ticked;
        for (const auto& [id, row] : rows (menu))
            if (row->isTicked && row->isTicked())
                ticked.push_back (id);
        return ticked;
    }

    struct OutRig
    {
        explicit OutRig (bool standalone) : rig (standalone), panel (*rig.processor)
        {
            rig.processor->deviceOpener = [] (const juce::String&) { return std::make_unique<AnyDevice>(); };
            panel.menuCommands.listDevices = [this] { return devices; };
            for (int part = 0; part < 4; ++part)
                rig.processor->setMidiOutDevice (part, {});
        }

        // The panel's callback reads this list whenever it is called, so a menu has to be built
        // after the change to show it.
        void setDevices (int count)
        {
            devices.clear();
            for (int i = 0; i < count; ++i)
                devices.add ({ "Port " + juce::String (i), "id" + juce::String (i) });
        }

        /** The sub-menu of the line whose text starts so. */
        const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& start)
        {
            // Matching by the start of the text leaves room for the current choice at its end, as
            // in "(2)" after the bass channel. The pointer belongs to the menu passed in.
            for (const auto& line : lines (menu))
                if (line.subMenu != nullptr && line.text.startsWith (start))
                    return line.subMenu;
            return nullptr;
        }

        ProcessorRig rig;
        MainPanel panel;
        juce::Array<juce::MidiDeviceInfo> devices;
    };
}

TEST (MidiOutMenu, ThePlugInsShowModesPartsChannelsAndHelpWithoutDevices)
{
    const ScopedLanguageOverride russian (0);
    OutRig r (false);
    r.setDevices (3);
    const auto menu = r.panel.midiOutMenu();
    const auto all = lines (menu);

    // Separators become -100 and headings -200, so one comparison covers both kinds and the ids.
    // The four -1 entries are the parts' channel headings.
    std::vector<int> shape;
    for (const auto& line : all)
        shape.push_back (line.separator ? -100 : line.header ? -200 : line.id);
    EXPECT_EQ (shape, (std::vector<int> { 900, 901, 902, -100, -200, 910, 911, 912, 913, -100, -1, -1, -1, -1, -100, 10 }));
    EXPECT_EQ (all[4].text, u8 ("Что отправлять"));
    EXPECT_EQ (all[15].text, u8 ("Как это подключить?"));
    EXPECT_EQ (all[15].subMenu, nullptr);
    // Three devices are on offer here, yet the plug-in's menu must have no device line.
    for (const auto& line : all)
        EXPECT_FALSE (line.text.startsWith (u8 ("Устройство"))) << line.text;

    // Every row but the help item is a check row that keeps the menu open.
    for (int i : { 0, 1, 2, 5, 6, 7, 8, 10, 11, 12, 13 })
        EXPECT_NE (rowOf (menu, i), nullptr) << i;
    EXPECT_EQ (rowOf (menu, 15), nullptr);
    EXPECT_EQ (rowOf (menu, 0)->text(), u8 ("Выкл"));
    EXPECT_EQ (rowOf (menu, 2)->text(), u8 ("Только MIDI (без своего звука)"));
}

TEST (MidiOutMenu, AChannelClickUpdatesItsHeadingAndTicksAtOnce)
{
    const ScopedLanguageOverride russian (0);
    OutRig r (false);
    const auto menu = r.panel.midiOutMenu();
    // The channel headings start at index 10, so 11 is the second part, the bass.
    auto* bassHeading = rowOf (menu, 11);
    ASSERT_NE (bassHeading, nullptr);
    EXPECT_EQ (bassHeading->text(), u8 ("Канал: Бас  (2)"));
    EXPECT_TRUE (bassHeading->showArrow);
    EXPECT_FALSE (bassHeading->isTicked);

    const auto* channels = r.subMenu (menu, u8 ("Канал: Бас"));
    ASSERT_NE (channels, nullptr);
    const auto channelRows = rows (*channels);
    ASSERT_EQ (channelRows.size(), 16u);
    // The bass channels take ids 936 to 951, so channel n has id 935 + n: channel 5 is row 4 with
    // id 940.
    EXPECT_EQ (channelRows[0].first, 936);
    EXPECT_EQ (channelRows[15].first, 951);
    EXPECT_EQ (channelRows[4].second->text(), "5");

    channelRows[4].second->onClick();
    EXPECT_EQ (bassHeading->text(), u8 ("Канал: Бас  (5)"));
    EXPECT_EQ (tickedIds (*channels), std::vector<int> { 940 });
    EXPECT_EQ ((int) r.rig.plain ("midiChBass"), 5);
}

TEST (MidiOutMenu, ModeAndPartRowsTickFromTheRawValues)
{
    OutRig r (false);
    const auto menu = r.panel.midiOutMenu();
    auto* raw = r.rig.processor->parameters.getRawParameterValue (ParameterIds::midiOut);
    const std::pair<float, int> cases[] = { { -3.0f, 900 }, { 0.0f, 900 }, { 1.0f, 901 }, { 2.0f, 902 }, { 1.9f, 901 }, { 7.0f, 902 } };
    for (const auto& [value, id] : cases)
    {
        // Writing the raw value skips the parameter's own range, so odd values reach the rows.
        // Below 0 counts as 0, above 2 as 2, and a fraction is cut off: 1.9 ticks 901, not 902.
        raw->store (value);
        const auto ticked = tickedIds (menu);
        EXPECT_EQ (std::count_if (ticked.begin(), ticked.end(), [] (int t) { return t >= 900 && t <= 902; }), 1) << value;
        EXPECT_NE (std::find (ticked.begin(), ticked.end(), id), ticked.end()) << value;
    }

    // A part row toggles its switch and stays in the menu.
    auto* chords = rowOf (menu, 5);
    r.rig.setPlain ("midiOutChords", 1.0f);
    EXPECT_TRUE (chords->isTicked());
    chords->onClick();
    EXPECT_FALSE (chords->isTicked());
    EXPECT_LT (r.rig.plain ("midiOutChords"), 0.5f);
}

TEST (MidiOutMenu, TheProgramListsDevicesPerPart)
{
    const ScopedLanguageOverride russian (0);
    OutRig r (true);
    r.setDevices (2);
    const auto menu = r.panel.midiOutMenu();

    const auto* drums = r.subMenu (menu, u8 ("Устройство: Ударные"));
    ASSERT_NE (drums, nullptr);
    const auto deviceRows = rows (*drums);
    ASSERT_EQ (deviceRows.size(), 3u);
    // The drums' ids start at 550 with the "do not send" row, which moves the devices down by one:
    // row 2, id 552, is device 1 with the identifier "id1".
    EXPECT_EQ (deviceRows[0].first, 550);
    EXPECT_EQ (deviceRows[0].second->text(), u8 ("Не отправлять"));
    EXPECT_EQ (deviceRows[2].first, 552);
    EXPECT_EQ (deviceRows[2].second->text(), "Port 1");
    EXPECT_EQ (tickedIds (*drums), std::vector<int> { 550 });

    deviceRows[2].second->onClick();
    EXPECT_EQ (r.rig.processor->midiOutDeviceId (3), "id1");
    EXPECT_EQ (tickedIds (*drums), std::vector<int> { 552 });

    // A stored device that is no longer listed ticks nothing, not even "none".
    r.rig.processor->setMidiOutDevice (3, "gone");
    EXPECT_TRUE (tickedIds (*drums).empty());
}

TEST (MidiOutMenu, DeviceListsAreCutAndAnEmptyListSaysSo)
{
    const ScopedLanguageOverride russian (0);
    OutRig r (true);
    r.setDevices (60);
    auto menu = r.panel.midiOutMenu();
    const auto* chords = r.subMenu (menu, u8 ("Устройство: Аккорды"));
    ASSERT_NE (chords, nullptr);
    const auto offered = rows (*chords);
    // Fifty rows are the "do not send" row and 49 devices, so the last is "Port 48" with id 449.
    // The melody's ids start at 500 and the drums' at 550, so a longer list would leave the block
    // of 50 ids a part has.
    ASSERT_EQ (offered.size(), 50u);
    EXPECT_EQ (offered.back().first, 449);
    EXPECT_EQ (offered.back().second->text(), "Port 48");

    r.setDevices (0);
    // Replacing the menu ends the life of the old sub-menus, so the pointers taken above must not
    // be used from here on.
    menu = r.panel.midiOutMenu();
    const auto* melody = r.subMenu (menu, u8 ("Устройство: Мелодия"));
    ASSERT_NE (melody, nullptr);
    const auto items = lines (*melody);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].id, 500);
    EXPECT_EQ (items[1].id, -1);
    EXPECT_EQ (items[1].text, u8 ("Нет MIDI-устройств"));
    EXPECT_FALSE (items[1].enabled);
}
