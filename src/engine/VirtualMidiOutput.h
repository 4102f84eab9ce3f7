#pragma once

#include "MidiDeviceOutput.h"

/** A new MIDI output that other programs see as a MIDI input, named name (on Linux an ALSA sequencer port);
    null where the platform cannot create one or the creation fails. [message thread] */
std::unique_ptr<MidiDeviceOutput> createVirtualMidiOutput (const juce::String& name);
