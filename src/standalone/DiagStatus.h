#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

/** What a diagnostics status line says about the audio device, taken on the message thread. */
struct DeviceFields
{
    juce::String type;
    juce::String device { "none" };
    bool playing = false;
    double rate = 0.0;
    int buffer = 0;
    int outputs = 0;
};

/** [message thread] The device manager's current type and device as the status line shows them. */
DeviceFields sampleDeviceFields (juce::AudioDeviceManager& manager);

/** A number as the C library's %g writes it: six significant digits, fixed or exponent form, no trailing zeros. */
juce::String formatG (double value);

/** One status line, ended by a line feed: "second n | type … | device … | playing … | rate … | buffer … |
    outputs … | blocks … | peak …". blocks and peak are -1 when the processor is not the instrument's. */
juce::String diagStatusLine (const DeviceFields& fields, int second, juce::int64 blocks, double peak);

/** [message thread] The log's header: "types:" then each device type with its output devices, and a line feed.
    Scans the types first when the manager has not. */
juce::String diagHeader (juce::AudioDeviceManager& manager);

/** The device fields handed from the message thread, which may close the device, to the diagnostics thread,
    which must never touch it. */
class DeviceFieldsMailbox
{
public:
    DeviceFieldsMailbox();

    /** [message thread] */
    void publish (const DeviceFields& fields);

    /** [any thread] The last fields published (the "none" device before the first). */
    std::shared_ptr<const DeviceFields> latest() const;

private:
    std::atomic<std::shared_ptr<const DeviceFields>> current; // [message thread writes]
};
