/*
 * Builds the MIDI output popup as a tree of check rows. The rows hold closures that read the
 * processor when asked for their tick, so changes made while the menu is open still show. Mode,
 * channel and device rows pass their id to the command callback, while the rows for the sent parts
 * flip their parameter themselves. Raw parameter pointers and the processor's address stay inside
 * these closures, so the processor must outlive the menu. The help entry is an ordinary item, so
 * its id comes back as the menu's result.
 */
#include "MidiOutMenu.h"

#include <localisation/localisation.h>
#include <state/state.h>
#include <ui/shell/Shell.h>

namespace midioutmenu
{
    namespace
    {
        const Part parts[4] = { { ParameterIds::partWords[0], ParameterIds::partNames[0] },
                                { ParameterIds::partWords[1], ParameterIds::partNames[1] },
                                { ParameterIds::partWords[2], ParameterIds::partNames[2] },
                                { ParameterIds::partWords[3], ParameterIds::partNames[3] } };

        // Gives the live atomic rather than a copied value, or null for an id the parameter tree
        // does not know, which is why the rows test the pointer before loading.
        std::atomic<float>* raw (ChordPlayerProcessor& processor, const juce::String& id)
        {
            return processor.parameters.getRawParameterValue (id);
        }

        // The item takes the row over through a reference-counted pointer, so callers pass a fresh
        // object and never delete it. The sub-menu is copied, which lets callers fill a loop-local
        // one, but rows added to it after this call would not appear.
        void addRow (juce::PopupMenu& menu, int id, MenuCheckRow* row, const juce::String& title,
                     const juce::PopupMenu* subMenu = nullptr)
        {
            juce::PopupMenu::Item item (title);
            item.itemID = id;
            item.customComponent = row;
            if (subMenu != nullptr)
                item.subMenu = std::make_unique<juce::PopupMenu> (*subMenu);
            menu.addItem (std::move (item));
        }
    }

    // An index out of range is clamped: -1 gives the first part and 9 the last.
    const Part& part (int index) noexcept
    {
        return parts[juce::jlimit (0, 3, index)];
    }

    juce::String channelRowText (float rawChannel, const juce::String& localisedPartName)
    {
        return localise ("Канал") + ": " + localisedPartName + "  (" + juce::String ((int) rawChannel) + ")";
    }

    // For example 1.9 gives 1, -3 gives 0 and 7 gives 2.
    int modeOf (float rawMidiOut) noexcept
    {
        return juce::jlimit (0, 2, (int) rawMidiOut);
    }

    juce::PopupMenu build (ChordPlayerProcessor& processor, bool withDevices,
                           const juce::Array<juce::MidiDeviceInfo>& devices, std::function<void (int)> command)
    {
        // Each closure holds its own copy of command, so the rows still work after build() has
        // returned; an empty command makes a click do nothing.
        const auto run = [command] (int id) { return [command, id] { if (command) command (id); }; };

        juce::PopupMenu menu;
        auto* mode = raw (processor, ParameterIds::midiOut);
        // The position of a text is its mode value and its offset from id 900, so the order must
        // stay in step with modeOf().
        const char* const modeTexts[] = { "Выкл", "MIDI и звук", "Только MIDI (без своего звука)" };
        for (int m = 0; m < 3; ++m)
        {
            const auto text = localise (modeTexts[m]);
            addRow (menu, 900 + m,
                    new MenuCheckRow (text, [mode, m] { return mode != nullptr && modeOf (mode->load()) == m; },
                                                    run (900 + m)),
                    text);
        }

        menu.addSeparator();
        menu.addSectionHeader (localise ("Что отправлять"));
        for (int p = 0; p < 4; ++p)
        {
            // The parameter object is looked up once, when the menu is built.
            auto* sent = processor.parameters.getParameter (ParameterIds::midiOutId (p));
            const auto text = localise (parts[p].name);
            addRow (menu, 910 + p,
                    new MenuCheckRow (text, [sent] { return sent != nullptr && sent->getValue() > 0.5f; },
                                                    [sent]
                                                    {
                                                        // The value here is the normalised 0..1 one, so a
                                                        // switch is on above 0.5 and a click writes the
                                                        // opposite end. The host is told of the change, and
                                                        // command is not involved.
                                                        if (sent != nullptr)
                                                            sent->setValueNotifyingHost (sent->getValue() > 0.5f ? 0.0f : 1.0f);
                                                    }),
                    text);
        }

        menu.addSeparator();
        for (int p = 0; p < 4; ++p)
        {
            auto* channel = raw (processor, ParameterIds::midiChannelId (p));
            juce::PopupMenu channels;
            for (int n = 1; n <= 16; ++n)
            {
                // Sixteen ids per part: part 2 on channel 5 gives 920 + 32 + 4 = 956, and the last
                // id is 920 + 48 + 15 = 983.
                const int id = 920 + 16 * p + (n - 1);
                addRow (channels, id,
                        new MenuCheckRow (juce::String (n),
                                                        [channel, n] { return channel != nullptr && (int) channel->load() == n; },
                                                        run (id)),
                        juce::String (n));
            }

            const auto name = localise (parts[p].name);
            // A closure rather than a finished text, so the number in brackets follows a channel
            // picked in the sub-menu while the menu stays open.
            const auto heading = [channel, name] { return channelRowText (channel != nullptr ? channel->load() : 0.0f, name); };
            addRow (menu, -1, new MenuCheckRow (heading, std::function<bool()>(), std::function<void()>(), true),
                    heading(), &channels);
        }

        if (withDevices)
        {
            menu.addSeparator();
            // Each part owns 50 ids and "none" takes the first. Part 0 thus ends at 400 + 49 =
            // 449, and a fiftieth device would land on 450, the "none" of part 1.
            const int offered = juce::jmin (devices.size(), maximumDevices);
            auto* owner = &processor;
            for (int p = 0; p < 4; ++p)
            {
                // The processor outlives every menu of its editor (a menu closes with its target button).
                const auto stored = [owner, p] { return owner->midiOutDeviceId (p); };

                juce::PopupMenu list;
                const int none = 400 + 50 * p;
                const auto noneText = localise ("Не отправлять");
                // Ticked only when no device is stored. If the stored device is not among those
                // offered, neither this row nor a device row has a tick.
                addRow (list, none, new MenuCheckRow (noneText, [stored] { return stored().isEmpty(); }, run (none)),
                        noneText);
                for (int j = 0; j < offered; ++j)
                {
                    // Devices are matched by identifier, so two with the same name keep separate
                    // ticks. The copy is needed because the row outlives the caller's array.
                    const auto identifier = devices[j].identifier;
                    addRow (list, none + j + 1,
                            new MenuCheckRow (devices[j].name,
                                                            [stored, identifier] { return stored() == identifier; },
                                                            run (none + j + 1)),
                            devices[j].name);
                }
                if (devices.isEmpty())
                    list.addItem (-1, localise ("Нет MIDI-устройств"), false, false);

                const auto heading = localise ("Устройство") + ": " + localise (parts[p].name);
                addRow (menu, -1,
                        new MenuCheckRow ([heading] { return heading; }, std::function<bool()>(),
                                                        std::function<void()>(), true),
                        heading, &list);
            }
        }

        menu.addSeparator();
        menu.addItem (10, localise ("Как это подключить?"), true, false);
        return menu;
    }
}
