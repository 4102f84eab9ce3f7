/*
 * Builds and lays out the MIDI output controls and ties them to the processor. The constructor
 * fills each control from the processor's parameters and device choices, then installs a handler
 * that writes changes straight back. Combo box ids carry the values, shifted where needed because
 * JUCE uses id 0 for "nothing selected". The device list is read once, and the device ids are
 * positions in it, so the list must not change while the rows exist.
 */
#include "MidiOutRows.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

namespace
{
    struct PartRow
    {
        const char* caption;
        const char* suffix;
    };

    // The position is the part number used for rows and for the processor's device ids. The suffix
    // completes the parameter ids: part 1 uses "midiOutBass" and "midiChBass".
    constexpr PartRow partRows[4] = {
        { "Аккорды", "Chords" }, { "Бас", "Bass" }, { "Мелодия", "Melody" }, { "Ударные", "Drums" },
    };

    juce::Rectangle<int> cutTop (juce::Rectangle<int>& area, int height)
    {
        // The height is limited to what is left, so once the area runs out later cuts come back
        // empty instead of negative.
        return area.removeFromTop (juce::jlimit (0, juce::jmax (0, area.getHeight()), height));
    }
}

MidiRowsLayout layoutMidiRows (juce::Rectangle<int> bounds)
{
    MidiRowsLayout layout;
    auto area = bounds.withTrimmedLeft (16).withTrimmedRight (16).withTrimmedTop (8).withTrimmedBottom (8);
    // Trimming can leave a negative size: a height of 10 loses 8 at the top and 8 at the bottom
    // and ends at -6, raised here to 0.
    if (area.getWidth() < 0 || area.getHeight() < 0)
        area = area.withSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    layout.title = cutTop (area, 30);
    layout.modeBox = cutTop (area, 32);
    cutTop (area, 6);

    for (int part = 0; part < 4; ++part)
    {
        // Bounds of 500 by 300 leave an area 468 wide: 130 goes to the switch, 120 to the channel,
        // 6 to the gap and 212 to the device. In a narrow window the device box shrinks first.
        auto row = cutTop (area, 32);
        cutTop (area, 6);
        layout.enabled[part] = row.removeFromLeft (juce::jmin (130, row.getWidth()));
        layout.channel[part] = row.removeFromRight (juce::jmin (120, row.getWidth()));
        row.removeFromRight (juce::jmin (6, row.getWidth()));
        layout.device[part] = row;
    }

    // Takes whatever is left below the four rows: 64 of those 300 units.
    layout.noDevicesLabel = area;
    return layout;
}

MidiOutRows::MidiOutRows (ChordPlayerProcessor& processorToEdit)
    : processor (processorToEdit)
{
    title.setText (localise ("MIDI-выход"), juce::dontSendNotification);
    title.setFont (makeUiFont (16.0f, true));
    addAndMakeVisible (title);

    modeBox.addItem (localise ("Выкл"), 1);
    modeBox.addItem (localise ("MIDI и звук"), 2);
    modeBox.addItem (localise ("Только MIDI (без своего звука)"), 3);
    // Modes 0 to 2 become ids 1 to 3, so mode 1 selects id 2. No notification is sent, as showing
    // the stored value must not write it back.
    modeBox.setSelectedId (juce::jlimit (0, 2, (int) readParameter ("midiOut")) + 1, juce::dontSendNotification);
    modeBox.onChange = [this] { setParameter ("midiOut", (float) (modeBox.getSelectedId() - 1)); };
    addAndMakeVisible (modeBox);

    outputs = juce::MidiOutput::getAvailableDevices();

    for (int part = 0; part < 4; ++part)
    {
        auto& row = rows[(size_t) part];
        const juce::String suffix (partRows[part].suffix);

        row.enabled.setButtonText (localise (partRows[part].caption));
        row.enabled.setToggleState (readParameter ("midiOut" + suffix) > 0.5f, juce::dontSendNotification);
        row.enabled.onClick = [this, part, suffix]
        {
            setParameter ("midiOut" + suffix, rows[(size_t) part].enabled.getToggleState() ? 1.0f : 0.0f);
        };
        addAndMakeVisible (row.enabled);

        row.device.addItem (localise ("Не отправлять"), 1);
        const auto current = processor.midiOutDeviceId (part);
        int selected = 1;
        // The id is the list position plus 2, after id 1 for "do not send". A nameless output gets
        // no item but keeps its position, so the ids of the others still match.
        for (int i = 0; i < outputs.size(); ++i)
        {
            if (outputs[i].name.isNotEmpty())
                row.device.addItem (outputs[i].name, 2 + i);
            if (current.isNotEmpty() && outputs[i].identifier == current)
                selected = 2 + i;   // the last match wins
        }
        row.device.setSelectedId (selected, juce::dontSendNotification);
        row.device.onChange = [this, part]
        {
            // Id 4 means outputs[2]; id 1 gives -1, which is out of range and so stores an empty
            // identifier, meaning no device.
            const int index = rows[(size_t) part].device.getSelectedId() - 2;
            processor.setMidiOutDevice (part, juce::isPositiveAndBelow (index, outputs.size())
                                                  ? outputs[index].identifier : juce::String());
        };
        addAndMakeVisible (row.device);

        for (int channel = 1; channel <= 16; ++channel)
            row.channel.addItem (localise ("Канал") + " " + juce::String (channel), channel);
        // Here the id is the channel number itself, 1 to 16, with no shift.
        row.channel.setSelectedId ((int) readParameter ("midiCh" + suffix), juce::dontSendNotification);
        row.channel.onChange = [this, part, suffix]
        {
            setParameter ("midiCh" + suffix, (float) rows[(size_t) part].channel.getSelectedId());
        };
        addAndMakeVisible (row.channel);
    }

    if (outputs.isEmpty())
    {
        noDevicesLabel.setText (localise ("Нет MIDI-устройств"), juce::dontSendNotification);
        addAndMakeVisible (noDevicesLabel);
    }
}

MidiOutRows::~MidiOutRows() = default;

// Gives the parameter's value in its own units, or 0 when the processor has no parameter of that
// id.
float MidiOutRows::readParameter (const juce::String& id) const
{
    if (auto* value = processor.parameters.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

void MidiOutRows::setParameter (const juce::String& id, float value)
{
    // The host works with values from 0 to 1, so the plain value is converted first; on a linear
    // range of 0 to 2, a 1 is sent as 0.5. An unknown id is ignored.
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void MidiOutRows::resized()
{
    const auto layout = layoutMidiRows (getLocalBounds());
    title.setBounds (layout.title);
    modeBox.setBounds (layout.modeBox);
    for (int part = 0; part < 4; ++part)
    {
        rows[(size_t) part].enabled.setBounds (layout.enabled[part]);
        rows[(size_t) part].device.setBounds (layout.device[part]);
        rows[(size_t) part].channel.setBounds (layout.channel[part]);
    }
    noDevicesLabel.setBounds (layout.noDevicesLabel);
}
