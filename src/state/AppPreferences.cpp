/*
 * Keeps the user's preferences in one settings file, reached through a single shared object and a
 * single lock. Every read first reloads the file, so it sees what another process has saved
 * meanwhile, and every write reloads, changes one value and saves at once. The functions without a
 * file argument take the lock and use the shared object; those given a file do not take
 * appPreferencesLock, so a caller passing the shared file must hold it.
 */
#include "AppPreferences.h"

juce::PropertiesFile::Options appPreferencesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quorvelle preferences";
    options.folderName = "Quorvelle";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off the timed saving; writeProperty saves explicitly instead.
    options.millisecondsBeforeSaving = -1;
    return options;
}

juce::File appPreferencesLocation()
{
    const auto options = appPreferencesOptions();
   #if JUCE_LINUX || JUCE_BSD
    // The framework would put the folder straight into the home folder; the XDG configuration folder is where
    // the user's styles and rhythms already live.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (options.folderName)
               .getChildFile (options.applicationName + options.filenameSuffix);
   #else
    return options.getDefaultFile();
   #endif
}

// Guards the shared object across a whole reload and read or write. It is re-entrant, so a thread
// already holding it may call the read functions.
juce::CriticalSection& appPreferencesLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::PropertiesFile& appPreferences()
{
    // Built on the first call and kept until the program ends, so references to it stay valid
    // meanwhile.
    static juce::PropertiesFile file (appPreferencesLocation(), appPreferencesOptions());
    return file;
}

double readPreferenceNumber (const juce::String& name, double defaultValue)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& file = appPreferences();
    // If another process has changed the file, the values in memory are out of date until this
    // reload.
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

bool readPreferenceBool (const juce::String& name, bool defaultValue)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& file = appPreferences();
    file.reload();
    return file.getBoolValue (name, defaultValue);
}

juce::String readPreferenceText (const juce::String& name, const juce::String& defaultValue)
{
    const juce::ScopedLock scope (appPreferencesLock());
    auto& file = appPreferences();
    file.reload();
    return file.getValue (name, defaultValue);
}

// Returns false when saving fails. Setting the value already stored leaves nothing to save and
// returns true.
bool writeProperty (juce::PropertiesFile& file, const juce::String& name, const juce::var& value)
{
    const juce::ScopedLock scope (file.getLock());
    // Saving writes the whole file, so without this reload it would put back old values of other
    // keys changed elsewhere.
    file.reload();
    file.setValue (name, value);
    return file.saveIfNeeded();
}

bool writePreference (const juce::String& name, const juce::var& value)
{
    const juce::ScopedLock scope (appPreferencesLock());
    return writeProperty (appPreferences(), name, value);
}

int storedLanguage (juce::PropertiesFile& file)
{
    file.reload();
    const auto language = file.getIntValue (preferenceKeys::language, 1);
    // A missing value or one outside 0 to 7 becomes 1, so a stored 9 reads as 1.
    return (language < 0 || language > 7) ? 1 : language;
}

int storedLanguage()
{
    const juce::ScopedLock scope (appPreferencesLock());
    return storedLanguage (appPreferences());
}

InterfacePreferences readInterfacePreferences (juce::PropertiesFile& file)
{
    namespace keys = preferenceKeys;
    InterfacePreferences values;
    // Must come first: storedLanguage reloads the file, and the reads below rely on that one
    // reload, so all values come from the same state.
    values.language = storedLanguage (file);
    // The struct's own initial values serve as defaults for missing keys, so they are set in one
    // place; the two texts without a default come back empty.
    values.appScale = file.getDoubleValue (keys::appScale, values.appScale);
    values.pluginScale = file.getDoubleValue (keys::pluginScale, values.pluginScale);
    values.skin = file.getIntValue (keys::skin, values.skin);
    values.customSkin = file.getValue (keys::customSkin);
    values.advanced = file.getBoolValue (keys::advanced, values.advanced);
    values.folded = file.getIntValue (keys::folded, values.folded);
    values.guideSeen = file.getBoolValue (keys::guideSeen, values.guideSeen);
    values.updateSkipped = file.getValue (keys::updateSkipped);
    return values;
}

InterfacePreferences readInterfacePreferences()
{
    const juce::ScopedLock scope (appPreferencesLock());
    return readInterfacePreferences (appPreferences());
}
