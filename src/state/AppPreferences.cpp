#include "AppPreferences.h"

namespace
{
    juce::PropertiesFile::Options preferencesOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Quorvelle";
        options.folderName = "Quorvelle";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        return options;
    }
}

juce::CriticalSection& appPreferencesLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::PropertiesFile& appPreferences()
{
    static juce::PropertiesFile file (preferencesOptions());
    return file;
}

double readPreferenceNumber (const juce::String& name, double defaultValue)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& file = appPreferences();
    file.reload();
    return file.getDoubleValue (name, defaultValue);
}

int readPreferenceInt (const juce::String& name, int defaultValue)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& file = appPreferences();
    file.reload();
    return file.getIntValue (name, defaultValue);
}
