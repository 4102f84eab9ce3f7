#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** Which MIDI inputs would carry the program's own MIDI output back into it: the program's own ports (named
    after it) and the inputs of known loop-back drivers whose output is in use. A hardware interface's keyboard
    input is never blocked, even when it is named like an output in use.

    outputsInUse are device identifiers (the default MIDI output and the parts' outputs). Returns the identifiers
    of the inputs to block. */
juce::StringArray midiInputsToBlock (const juce::Array<juce::MidiDeviceInfo>& inputs,
                                     const juce::Array<juce::MidiDeviceInfo>& outputs,
                                     const juce::StringArray& outputsInUse);

/** A device of a driver whose outputs come straight back in as inputs (ALSA's "Midi Through", virtual raw
    MIDI, loopMIDI, the IAC bus). */
bool isLoopbackDevice (const juce::MidiDeviceInfo& device);
