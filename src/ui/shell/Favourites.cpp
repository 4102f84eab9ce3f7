/*
 * Keeps the favourite keys as lines of one text value in a properties file opened once per
 * process. Reading splits that value; toggling reloads the file, edits the list and writes it
 * back, so the file on disk is what the edit builds on.
 */
#include "Favourites.h"

#include <state/state.h>

juce::PropertiesFile::Options favouritesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quorvelle";
    options.filenameSuffix = ".favourites";
    options.folderName = "Quorvelle";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    return options;
}

juce::PropertiesFile& favouritesFile()
{
    // Created on the first call and kept until the process ends, so callers share one object and
    // its lock.
    static juce::PropertiesFile file (appPreferencesLocation().getSiblingFile (
                                          favouritesOptions().applicationName + favouritesOptions().filenameSuffix),
                                      favouritesOptions());
    return file;
}

juce::StringArray favouriteIds (juce::PropertiesFile& file)
{
    juce::StringArray lines;
    lines.addLines (file.getValue ("items"));
    return lines;
}

juce::StringArray favouriteIds()
{
    return favouriteIds (favouritesFile());
}

void toggleFavourite (juce::PropertiesFile& file, const juce::String& key)
{
    if (key.isEmpty())
        return;

    // Held from the reload to the save, so another thread using this lock cannot change the value
    // in between.
    const juce::ScopedLock scope (file.getLock());
    file.reload();

    juce::StringArray keys;
    for (auto& line : favouriteIds (file))
        if (line.trim().isNotEmpty())
            keys.add (line);

    // A key that is removed and added again moves to the end: A, B becomes B, then B, A.
    if (keys.contains (key))
        keys.removeString (key);
    else
        keys.add (key);

    file.setValue ("items", keys.joinIntoString ("\n"));
    file.saveIfNeeded();
}
