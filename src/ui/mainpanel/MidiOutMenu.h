#pragma once

#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The MIDI output menu of the header's button and of the File menu: the output mode, the parts sent, each
    part's channel and, in the standalone program, each part's device. Every row but the help item is a check
    row that keeps the menu open and ticks itself from the processor at every paint, so several settings can
    be changed in one visit. [message thread] */
namespace midioutmenu
{
    inline constexpr int maximumDevices = 49;

    /** The menu's parts in order: parameter suffix and display text (before localising). */
    struct Part
    {
        const char* suffix;
        const char* name;
    };
    const Part& part (int index) noexcept;

    /** "Канал: Бас  (5)": the channel heading of a part, from the raw channel value. */
    juce::String channelRowText (float rawChannel, const juce::String& localisedPartName);

    /** The raw "midiOut" value as the mode rows read it: truncated, then clamped to 0..2. */
    int modeOf (float rawMidiOut) noexcept;

    /** Builds the menu from the state now. command runs a dispatcher id (900-902, 920-983, 400-599, 10);
        devices are the outputs listed once for this opening (only the first 49 are offered), shown only when
        withDevices (the standalone program). */
    juce::PopupMenu build (ChordPlayerProcessor& processor, bool withDevices,
                           const juce::Array<juce::MidiDeviceInfo>& devices, std::function<void (int)> command);
}
