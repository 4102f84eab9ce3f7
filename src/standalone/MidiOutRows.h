#pragma once

#include <engine/engine.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** Where the MIDI output rows' controls go, in the rows' own units. */
struct MidiRowsLayout
{
    juce::Rectangle<int> title, modeBox;
    juce::Rectangle<int> enabled[4], device[4], channel[4];
    juce::Rectangle<int> noDevicesLabel;
};

MidiRowsLayout layoutMidiRows (juce::Rectangle<int> bounds);

/** The lower part of the settings page: what the processor sends to MIDI output devices (the routing mode,
    and per part whether it is sent, to which device and on which channel). It reads everything once, when it is
    built; every change takes effect at once. */
class MidiOutRows : public juce::Component
{
public:
    explicit MidiOutRows (ChordPlayerProcessor& processor);
    ~MidiOutRows() override;

    void resized() override;

    struct Row
    {
        juce::ToggleButton enabled;
        juce::ComboBox device;
        juce::ComboBox channel;
    };

    /** The controls, for the tests. */
    juce::ComboBox& getModeBox() noexcept { return modeBox; }
    Row& getRow (int part) noexcept { return rows[(size_t) part]; }
    const juce::Label& getNoDevicesLabel() const noexcept { return noDevicesLabel; }

private:
    float readParameter (const juce::String& id) const;
    void setParameter (const juce::String& id, float value);

    ChordPlayerProcessor& processor;
    juce::Label title;
    juce::Label noDevicesLabel;
    juce::ComboBox modeBox;
    std::array<Row, 4> rows;
    juce::Array<juce::MidiDeviceInfo> outputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutRows)
};
