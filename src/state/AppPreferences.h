#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The keys of the preferences file. "midiDev" is followed by the part digit 0 to 3. */
namespace preferenceKeys
{
    inline constexpr const char* language = "language";
    inline constexpr const char* appScale = "appScale";
    inline constexpr const char* pluginScale = "pluginScale";
    inline constexpr const char* skin = "skin";
    inline constexpr const char* customSkin = "customSkin";
    inline constexpr const char* advanced = "advanced";
    inline constexpr const char* folded = "folded";
    inline constexpr const char* guideSeen = "guideSeen";
    inline constexpr const char* updateSkipped = "updateSkipped";
    inline constexpr const char* midiDevice = "midiDev";
}

/** The options of the preferences file: XML, no timer (writers save at once), no inter-process lock. */
juce::PropertiesFile::Options appPreferencesOptions();

/** Where the preferences live: "Quorvelle preferences.settings" in the product's folder of the user's
    configuration folder (~/.config/Quorvelle, beside the user's Styles and Rhythms). */
juce::File appPreferencesLocation();

/** [message thread; any thread under appPreferencesLock] The process-wide preferences file, shared by every
    processor and editor of the process, created on first use. */
juce::PropertiesFile& appPreferences();

/** Guards appPreferences across this process's threads. */
juce::CriticalSection& appPreferencesLock();

/** Reloads the preferences from disk and reads a number; the default when missing or unreadable. */
double readPreferenceNumber (const juce::String& name, double defaultValue);

/** Reloads the preferences from disk and reads an integer; the default when missing or unreadable. */
int readPreferenceInt (const juce::String& name, int defaultValue);

/** Reloads the preferences from disk and reads a bool; the default when missing. */
bool readPreferenceBool (const juce::String& name, bool defaultValue);

/** Reloads the preferences from disk and reads a text; the default when missing. */
juce::String readPreferenceText (const juce::String& name, const juce::String& defaultValue = {});

/** Stores one value in the shared preferences: reloads the file first, so that what another process (the
    standalone beside a host, a second host) saved meanwhile survives; then sets the value and saves when it
    changed. Returns false only when a needed save failed (the value stays in memory). */
bool writePreference (const juce::String& name, const juce::var& value);

/** The same reload, change and save on any properties file (the favourites use it too). */
bool writeProperty (juce::PropertiesFile& file, const juce::String& name, const juce::var& value);

/** The stored interface language after a reload: 0 to 7, anything else (or nothing) gives English (1). */
int storedLanguage();

/** The stored language of the given file, with the same range rule. */
int storedLanguage (juce::PropertiesFile& file);

/** What the interface keeps in the preferences file, each value with its default. */
struct InterfacePreferences
{
    int language = 1;          // 0 to 7; anything else counts as 1
    double appScale = 0.0;     // the standalone program; not positive: fit the display
    double pluginScale = 0.0;  // the plug-ins; not positive: the processor uses 0.8
    int skin = 0;              // 12 = custom
    juce::String customSkin;   // six RRGGBB joined by ","
    bool advanced = false;
    int folded = 0;            // 1 sound, 2 drums, 4 automatic melody, 8 computer keyboard
    bool guideSeen = false;
    juce::String updateSkipped;
};

/** Every interface value of a preferences file, after a reload. */
InterfacePreferences readInterfacePreferences (juce::PropertiesFile& file);

/** The same for the shared preferences file. */
InterfacePreferences readInterfacePreferences();
