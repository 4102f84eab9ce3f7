#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [message thread] The process-wide preferences file, shared by every processor and editor of the process,
    created on first use; XML, named after the product, saved only when asked. The file is reached only through
    this object, which holds the file's lock for as long as it lives: take one for one read or one change. */
class LockedPreferences
{
public:
    LockedPreferences();

    juce::PropertiesFile& file() noexcept              { return preferences; }
    juce::PropertiesFile* operator->() noexcept        { return &preferences; }

private:
    const juce::ScopedLock scope;
    juce::PropertiesFile& preferences;

    JUCE_DECLARE_NON_COPYABLE (LockedPreferences)
};

/** Reloads the preferences from disk and reads a number; the default when missing or unreadable. */
double readPreferenceNumber (const juce::String& name, double defaultValue);

/** Reloads the preferences from disk and reads an integer; the default when missing or unreadable. */
int readPreferenceInt (const juce::String& name, int defaultValue);
