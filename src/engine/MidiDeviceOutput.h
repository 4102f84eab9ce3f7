#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

/** One open MIDI output device. The processor reaches devices only through this, so that tests can stand in
    a device of their own. [sender thread or message thread, never both at once] */
class MidiDeviceOutput
{
public:
    virtual ~MidiDeviceOutput() = default;

    /** Sends one complete MIDI message at once. */
    virtual void send (const juce::uint8* data, int numBytes) = 0;
};

/** Opens a device by its identifier; null when it does not open. [message thread] */
using MidiDeviceOpener = std::function<std::unique_ptr<MidiDeviceOutput> (const juce::String& identifier)>;

/** The platform's MIDI output with that identifier (ALSA on Linux); null when it is missing or busy. */
std::unique_ptr<MidiDeviceOutput> openSystemMidiOutput (const juce::String& identifier);

/** A new MIDI output that other programs see as a MIDI input, named name (on Linux an ALSA sequencer port); null
    where the platform cannot create one or the creation fails. [message thread] */
std::unique_ptr<MidiDeviceOutput> createVirtualMidiOutput (const juce::String& name);
