/*
 * Wraps a JUCE virtual MIDI port as a MidiDeviceOutput on the platforms named in the condition.
 * The factory builds the wrapper only around a device that was really created, so send uses it
 * without a null test; on other platforms the factory returns null.
 */
#include "VirtualMidiOutput.h"

namespace
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC || JUCE_IOS
    class VirtualMidiOutput final : public MidiDeviceOutput
    {
    public:
        explicit VirtualMidiOutput (std::unique_ptr<juce::MidiOutput> deviceToUse)
            : device (std::move (deviceToUse)) {}

        void send (const juce::uint8* data, int numBytes) override
        {
            // Three bytes fit the message's own storage, so sending allocates nothing.
            device->sendMessageNow (juce::MidiMessage (data, numBytes));
        }

    private:
        // Owned here, so destroying the wrapper also closes the port.
        std::unique_ptr<juce::MidiOutput> device;
    };
   #endif
}

std::unique_ptr<MidiDeviceOutput> createVirtualMidiOutput (const juce::String& name)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC || JUCE_IOS
    if (auto device = juce::MidiOutput::createNewDevice (name))
        return std::make_unique<VirtualMidiOutput> (std::move (device));
   #else
    juce::ignoreUnused (name);
   #endif

    return {};
}
