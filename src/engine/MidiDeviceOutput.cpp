/*
 * Wraps JUCE's MIDI outputs behind the MidiDeviceOutput interface. Both factory functions return
 * an empty pointer when no device results, so the wrappers they make hold an open device, and send
 * relies on that without checking. The wrapper owns its device, so destroying the wrapper releases
 * it.
 */
#include "MidiDeviceOutput.h"

namespace
{
    class SystemMidiOutput final : public MidiDeviceOutput
    {
    public:
        explicit SystemMidiOutput (std::unique_ptr<juce::MidiOutput> deviceToUse)
            : device (std::move (deviceToUse)) {}

        void send (const juce::uint8* data, int numBytes) override
        {
            device->sendMessageNow (juce::MidiMessage (data, numBytes));
        }

    private:
        std::unique_ptr<juce::MidiOutput> device;
    };
}

std::unique_ptr<MidiDeviceOutput> openSystemMidiOutput (const juce::String& identifier)
{
    // An empty identifier counts as no device chosen and is never passed to JUCE.
    if (identifier.isEmpty())
        return {};

    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<SystemMidiOutput> (std::move (device));

    return {};
}

std::unique_ptr<MidiDeviceOutput> createVirtualMidiOutput (const juce::String& name)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC || JUCE_IOS
    if (auto device = juce::MidiOutput::createNewDevice (name))
        return std::make_unique<SystemMidiOutput> (std::move (device));
   #else
    juce::ignoreUnused (name);
   #endif

    return {};
}
