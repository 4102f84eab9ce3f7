#include "StandaloneHolder.h"

namespace
{
    juce::StandalonePluginHolder* currentHolder = nullptr;
}

juce::StandalonePluginHolder* standaloneHolder() noexcept
{
    return currentHolder;
}

void setStandaloneHolder (juce::StandalonePluginHolder* holder) noexcept
{
    currentHolder = holder;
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
