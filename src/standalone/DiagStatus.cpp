/*
 * Copies the audio device's state, formats it as one line of text and hands it from thread to
 * thread. sampleDeviceFields fills a plain value, the mailbox passes it on as an immutable shared
 * object, and diagStatusLine works from that value alone, so writing a status line needs no access
 * to the device.
 */
#include "DiagStatus.h"

#include <cstdio>

DeviceFields sampleDeviceFields (juce::AudioDeviceManager& manager)
{
    DeviceFields fields;
    fields.type = manager.getCurrentAudioDeviceType();

    // With no device open the defaults stay: "none", not playing, zeros.
    if (auto* device = manager.getCurrentAudioDevice())
    {
        fields.device = device->getName();
        fields.playing = device->isPlaying();
        fields.rate = device->getCurrentSampleRate();
        fields.buffer = device->getCurrentBufferSizeSamples();
        fields.outputs = device->getActiveOutputChannels().countNumberOfSetBits();
    }

    return fields;
}

juce::String formatG (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%g", value);
    return juce::String (text);
}

juce::String diagStatusLine (const DeviceFields& fields, int second, juce::int64 blocks, double peak)
{
    return "second " + juce::String (second)
         + " | type " + fields.type
         + " | device " + fields.device
         + " | playing " + (fields.playing ? "yes" : "no")
         + " | rate " + formatG (fields.rate)
         + " | buffer " + juce::String (fields.buffer)
         + " | outputs " + juce::String (fields.outputs)
         + " | blocks " + juce::String (blocks)
         + " | peak " + formatG (peak)
         + "\n";
}

juce::String diagHeader (juce::AudioDeviceManager& manager)
{
    juce::String header ("types:");

    for (auto* type : manager.getAvailableDeviceTypes())
    {
        // A device type can list its names only after a scan; false asks for outputs, not inputs.
        type->scanForDevices();
        header << " " << type->getTypeName() << " (" << type->getDeviceNames (false).joinIntoString (", ") << ");";
    }

    return header + "\n";
}

// Starts with a default object, so latest() can be dereferenced before the first publish.
DeviceFieldsMailbox::DeviceFieldsMailbox()
    : current (std::make_shared<const DeviceFields>())
{
}

void DeviceFieldsMailbox::publish (const DeviceFields& fields)
{
    // Each publish stores a new object; a reader still holding the earlier one keeps a complete,
    // unchanging set.
    current.store (std::make_shared<const DeviceFields> (fields));
}

std::shared_ptr<const DeviceFields> DeviceFieldsMailbox::latest() const
{
    return current.load();
}
