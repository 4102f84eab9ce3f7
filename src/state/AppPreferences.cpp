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

    juce::CriticalSection& preferencesLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    juce::PropertiesFile& preferencesFile()
    {
        static juce::PropertiesFile file (preferencesOptions());
        return file;
    }
}

LockedPreferences::LockedPreferences()
    : scope (preferencesLock()), preferences (preferencesFile())
{
}

double readPreferenceNumber (const juce::String& name, double defaultValue)
{
    LockedPreferences preferences;
    preferences->reload();
    return preferences->getDoubleValue (name, defaultValue);
}

int readPreferenceInt (const juce::String& name, int defaultValue)
{
    LockedPreferences preferences;
    preferences->reload();
    return preferences->getIntValue (name, defaultValue);
}
