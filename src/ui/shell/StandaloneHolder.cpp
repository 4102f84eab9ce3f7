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
