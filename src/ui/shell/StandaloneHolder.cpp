/*
 * Keeps process-wide pointers through which shared interface code reaches the standalone program's
 * holder, audio devices and settings page without depending on the program's own classes.
 */
#include "StandaloneHolder.h"

namespace
{
    juce::StandalonePluginHolder* currentHolder = nullptr;
    juce::AudioDeviceManager* currentDevices = nullptr;
}

juce::AudioDeviceManager* standaloneDeviceManager() noexcept
{
    return currentHolder != nullptr ? currentDevices : nullptr;
}

juce::StandalonePluginHolder* standaloneHolder() noexcept
{
    return currentHolder;
}

void setStandaloneHolder (juce::StandalonePluginHolder* holder, juce::AudioDeviceManager* devices) noexcept
{
    currentHolder = holder;
    // A null holder clears the devices as well, whatever was passed for them, so no device pointer
    // outlives its registration.
    currentDevices = holder != nullptr ? devices : nullptr;
}

namespace
{
    SettingsPageFactory settingsPageFactory = nullptr;
}

void setSettingsPageFactory (SettingsPageFactory factory) noexcept
{
    settingsPageFactory = factory;
}

juce::Component* makeSettingsPage (ChordPlayerProcessor& processor, juce::AudioDeviceManager& manager)
{
    return settingsPageFactory != nullptr ? settingsPageFactory (processor, manager) : nullptr;
}
