/*
 * Thin wrappers that pass the panel's preference reads and writes on to the state layer.
 */
#include "PanelPreferences.h"

#include <state/state.h>

namespace panelprefs
{
    bool readBool (const juce::String& name, bool defaultValue) { return readPreferenceBool (name, defaultValue); }
    int readInt (const juce::String& name, int defaultValue) { return readPreferenceInt (name, defaultValue); }
    double readNumber (const juce::String& name, double defaultValue) { return readPreferenceNumber (name, defaultValue); }

    // Reads the properties object directly, holding its lock for the lookup. A missing entry gives
    // 0.0, just like a stored zero.
    double cachedNumber (const juce::String& name)
    {
        const juce::ScopedLock scope (appPreferencesLock());
        return appPreferences().getDoubleValue (name, 0.0);
    }

    void store (const juce::String& name, const juce::var& value)
    {
        writePreference (name, value);
    }
}
