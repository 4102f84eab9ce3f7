#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [message thread] The process-wide preferences file, shared by every processor and editor of the process,
    created on first use; XML, named after the product, saved only when asked. Enter appPreferencesLock around
    every use. */
juce::PropertiesFile& appPreferences();

/** Guards appPreferences. */
juce::CriticalSection& appPreferencesLock();

/** Reloads the preferences from disk and reads a number; the default when missing or unreadable. */
double readPreferenceNumber (const juce::String& name, double defaultValue);

/** Reloads the preferences from disk and reads an integer; the default when missing or unreadable. */
int readPreferenceInt (const juce::String& name, int defaultValue);
