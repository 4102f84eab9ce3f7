#pragma once

namespace juce
{
    class StandalonePluginHolder;
    class AudioDeviceManager;
}

/** [message thread] The standalone program's plug-in holder (its device manager and processor), or null in the
    plug-ins and the tests. The framework's own lookup finds only its generic window, so the program registers its
    holder here right after creating it and clears it before deleting it. */
juce::StandalonePluginHolder* standaloneHolder() noexcept;

/** [message thread] The registered holder's device manager, null without a holder (the holder's own class is
    known only to the program, so the panel reaches the devices through this). */
juce::AudioDeviceManager* standaloneDeviceManager() noexcept;

/** [message thread] Registers the program's holder and its device manager, or clears both with null. */
void setStandaloneHolder (juce::StandalonePluginHolder* holder, juce::AudioDeviceManager* devices = nullptr) noexcept;

class ChordPlayerProcessor;
namespace juce
{
    class AudioDeviceManager;
    class Component;
}

/** Builds the standalone program's audio and MIDI settings page for a processor and a device manager. */
using SettingsPageFactory = juce::Component* (*) (ChordPlayerProcessor&, juce::AudioDeviceManager&);

/** [message thread] The program registers its settings page at start; the plug-ins have none. */
void setSettingsPageFactory (SettingsPageFactory factory) noexcept;

/** [message thread] A new settings page (the caller owns it), or null outside the standalone program. */
juce::Component* makeSettingsPage (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager);
