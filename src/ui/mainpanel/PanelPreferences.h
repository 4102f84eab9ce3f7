#pragma once

#include <juce_core/juce_core.h>

/** [message thread] The panel's and the editor's reads and writes of the shared preferences file. Every read
    reloads the file first, because other instances in this and other processes write it too. */
namespace panelprefs
{
    bool readBool (const juce::String& name, bool defaultValue);
    int readInt (const juce::String& name, int defaultValue);
    double readNumber (const juce::String& name, double defaultValue);

    /** The stored number without reloading the file (0 when absent). */
    double cachedNumber (const juce::String& name);

    /** Sets a value and saves the file when that changed anything. */
    void store (const juce::String& name, const juce::var& value);
}
