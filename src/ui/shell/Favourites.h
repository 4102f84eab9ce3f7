#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [message thread] The favourites file shared by every list of every instance: "Quorvelle.favourites" beside the
    preferences, one value "items" with the favourite keys one per line in the order they were added. */
juce::PropertiesFile& favouritesFile();

/** The options of the favourites file. */
juce::PropertiesFile::Options favouritesOptions();

/** The favourite keys of a favourites file (empty when there are none). */
juce::StringArray favouriteIds (juce::PropertiesFile& file);

/** [message thread] The favourite keys of the shared favourites file. */
juce::StringArray favouriteIds();

/** Adds the key, or removes every copy of it, then saves at once. Reloads first, so a favourite another process
    added meanwhile is kept. An empty key changes nothing. */
void toggleFavourite (juce::PropertiesFile& file, const juce::String& key);
