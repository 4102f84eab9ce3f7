#include "ChordPlayerProcessor.h"

#include <state/state.h>

namespace
{
    juce::String deviceKey (int part)
    {
        return "midiDev" + juce::String (part);
    }
}

juce::String ChordPlayerProcessor::midiOutDeviceId (int part)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& preferences = appPreferences();
    preferences.reload();
    return preferences.getValue (deviceKey (part));
}

void ChordPlayerProcessor::setMidiOutDevice (int part, const juce::String& identifier)
{
    openMidiOutDevice (part, identifier, true);
}

void ChordPlayerProcessor::openMidiOutDevice (int part, const juce::String& identifier, bool rememberChoice)
{
    const auto p = (size_t) juce::jlimit (0, 3, part);

    std::unique_ptr<MidiDeviceOutput> opened;
    if (identifier.isNotEmpty() && deviceOpener != nullptr)
        opened = deviceOpener (identifier);

    const auto isOpen = opened != nullptr;
    std::unique_ptr<MidiDeviceOutput> previous;

    {
        // The sender thread uses the devices only under its lock; the audio thread only tries deviceLock.
        const juce::ScopedLock sending (deviceSender.getSendLock());
        const juce::SpinLock::ScopedLockType scope (deviceLock);
        previous = std::exchange (deviceOutputs[p], std::move (opened));
        deviceIds[p] = isOpen ? identifier : juce::String();
        deviceSender.discard ((int) p);
    }

    if (previous != nullptr)
    {
        const auto channel = juce::jlimit (1, 16, routedChannels[p].load());
        const juce::uint8 allNotesOff[3] { (juce::uint8) (0xb0 + channel - 1), 123, 0 };
        previous->send (allNotesOff, 3);
        previous.reset();
    }

    if (isOpen)
        deviceSender.start();

    // A remembered device that is missing at start-up keeps its place in the preferences: it may be back
    // next time. Only the user's own choice replaces it.
    if (! rememberChoice)
        return;

    writePreference (deviceKey ((int) p), deviceIds[p]);
}

void ChordPlayerProcessor::restoreMidiOutDevices()
{
    for (int part = 0; part < 4; ++part)
    {
        const auto identifier = midiOutDeviceId (part);
        if (identifier.isNotEmpty())
            openMidiOutDevice (part, identifier, false);
    }
}
