#pragma once

namespace juce
{
    class StandalonePluginHolder;
}

/** [message thread] The standalone program's plug-in holder (its device manager and processor), or null in the
    plug-ins and the tests. The framework's own lookup finds only its generic window, so the program registers its
    holder here right after creating it and clears it before deleting it. */
juce::StandalonePluginHolder* standaloneHolder() noexcept;

/** [message thread] Registers the program's holder, or clears it with null. */
void setStandaloneHolder (juce::StandalonePluginHolder* holder) noexcept;
