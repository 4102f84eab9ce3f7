/*
 * Checks that interface preferences and favourites survive a round trip through
 * juce::PropertiesFile. The fixture opens one path in a scratch folder as often as a test asks,
 * and two objects open side by side play two processes sharing the file. Values are written
 * through writeProperty or toggleFavourite and mostly read back through a newly opened object, so
 * that the comparison is with what reached the disk. SharedPreferences works on the application's
 * own file instead, and overwrites its key with an empty value at the end.
 */
#include "ShellTestSupport.h"

#include <state/state.h>

using namespace shelltest;

namespace
{
    struct PreferencesFiles : ::testing::Test
    {
        juce::File location() const { return scratch.folder.getChildFile ("Quorvelle preferences.settings"); }

        // Gives a separate object with its own in-memory copy, loaded from the file as it is at
        // that moment. Values saved later through another object are not in that copy.
        std::unique_ptr<juce::PropertiesFile> open() const
        {
            return std::make_unique<juce::PropertiesFile> (location(), appPreferencesOptions());
        }

        // GoogleTest builds a new fixture for each test, so each one starts with no preferences
        // file.
        ScratchFolder scratch;
    };
}

TEST_F (PreferencesFiles, NoFileGivesTheDefaults)
{
    auto file = open();
    const auto values = readInterfacePreferences (*file);
    EXPECT_EQ (values.language, 1);
    EXPECT_EQ (values.skin, 0);
    EXPECT_FALSE (values.advanced);
    EXPECT_EQ (values.folded, 0);
    EXPECT_FALSE (values.guideSeen);
    EXPECT_EQ (values.appScale, 0.0);
    EXPECT_TRUE (values.updateSkipped.isEmpty());
    EXPECT_FALSE (location().exists()) << "reading writes nothing";
}

TEST_F (PreferencesFiles, LanguageOutsideTheRangeCountsAsEnglish)
{
    // 0 and 7 come back unchanged, while -1 and 8, just past either end, and 9 all read as 1.
    for (auto [stored, expected] : { std::pair { 9, 1 }, { -1, 1 }, { 0, 0 }, { 7, 7 }, { 8, 1 } })
    {
        SCOPED_TRACE (stored);
        auto writer = open();
        writeProperty (*writer, preferenceKeys::language, stored);
        auto reader = open();
        EXPECT_EQ (storedLanguage (*reader), expected);
    }
}

TEST_F (PreferencesFiles, TheFileIsTheFrameworksXmlWithOneValuePerKey)
{
    auto file = open();
    writeProperty (*file, preferenceKeys::skin, 3);
    writeProperty (*file, preferenceKeys::advanced, true);

    // Parses the raw file without PropertiesFile, so a change of format fails here even if our own
    // reader could still cope with it.
    const auto xml = juce::parseXML (location());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    auto* skinValue = xml->getChildByAttribute ("name", "skin");
    ASSERT_NE (skinValue, nullptr);
    EXPECT_EQ (skinValue->getStringAttribute ("val"), "3");
}

TEST_F (PreferencesFiles, StoringAnUnchangedValueDoesNotRewriteTheFile)
{
    auto file = open();
    ASSERT_TRUE (writeProperty (*file, preferenceKeys::skin, 4));
    // The modification time shows whether a write touched the disk. Months count from 0 in
    // juce::Time, so this is 1 January 2001, far enough back that a rewrite cannot produce it by
    // chance.
    const juce::Time longAgo (2001, 0, 1, 0, 0);
    ASSERT_TRUE (location().setLastModificationTime (longAgo));

    writeProperty (*file, preferenceKeys::skin, 4);
    EXPECT_EQ (location().getLastModificationTime(), longAgo);

    writeProperty (*file, preferenceKeys::skin, 5);
    EXPECT_NE (location().getLastModificationTime(), longAgo);
}

TEST_F (PreferencesFiles, StandaloneAndPluginScalesAreKeptApart)
{
    auto file = open();
    writeProperty (*file, preferenceKeys::appScale, 1.1);
    writeProperty (*file, preferenceKeys::pluginScale, 0.7);
    auto reader = open();
    const auto values = readInterfacePreferences (*reader);
    EXPECT_DOUBLE_EQ (values.appScale, 1.1);
    EXPECT_DOUBLE_EQ (values.pluginScale, 0.7);
}

TEST_F (PreferencesFiles, AValueAnotherProcessSavedSurvivesOurNextWrite)
{
    // Both objects are opened before anything is saved, so neither has loaded the other's values.
    // The third write is the critical one: the standalone's copy was loaded without "advanced",
    // and saving it as it stands would erase that key.
    auto standalone = open();
    auto plugin = open();

    writeProperty (*standalone, preferenceKeys::skin, 3);
    writeProperty (*plugin, preferenceKeys::advanced, true);
    writeProperty (*standalone, preferenceKeys::folded, 2);

    auto reader = open();
    const auto values = readInterfacePreferences (*reader);
    EXPECT_EQ (values.skin, 3);
    EXPECT_TRUE (values.advanced) << "the standalone's write must not drop what the plug-in saved";
    EXPECT_EQ (values.folded, 2);
}

TEST (SharedPreferences, LiveInTheProductsConfigurationFolder)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Quorvelle/Quorvelle preferences.settings");
    EXPECT_EQ (appPreferencesLocation(), expected);
    EXPECT_EQ (appPreferences().getFile(), expected);

    writePreference (preferenceKeys::updateSkipped, "9.9.9");
    EXPECT_EQ (readPreferenceText (preferenceKeys::updateSkipped), "9.9.9");
    EXPECT_TRUE (expected.existsAsFile());
    writePreference (preferenceKeys::updateSkipped, juce::var());
}

TEST (Favourites, FileSitsBesideThePreferences)
{
    EXPECT_EQ (favouritesFile().getFile(), appPreferencesLocation().getSiblingFile ("Quorvelle.favourites"));
}

TEST (Favourites, TogglingKeepsWhatAnotherProcessAddedAndRemovesEveryCopy)
{
    ScratchFolder scratch;
    const auto path = scratch.folder.getChildFile ("Quorvelle.favourites");
    // Both objects load an empty list, so the result holds three ids only if a toggle takes in
    // what the other object has saved since.
    juce::PropertiesFile first (path, favouritesOptions()), second (path, favouritesOptions());

    toggleFavourite (first, "style:1");
    toggleFavourite (second, "sound:4");
    toggleFavourite (first, "bass:2");

    juce::PropertiesFile reader (path, favouritesOptions());
    EXPECT_EQ (favouriteIds (reader), juce::StringArray ({ "style:1", "sound:4", "bass:2" }));

    // A hand-made list with a blank line, a CRLF ending and a duplicate. It must be saved before
    // the toggle, which goes through an object that never loaded it. Removing "style:1" has to
    // drop both copies and leave "sound:4" alone.
    reader.setValue ("items", "style:1\n\nsound:4\r\nstyle:1");
    reader.saveIfNeeded();
    toggleFavourite (first, "style:1");
    juce::PropertiesFile after (path, favouritesOptions());
    EXPECT_EQ (favouriteIds (after), juce::StringArray ({ "sound:4" }));

    // An empty id leaves the list as it was.
    toggleFavourite (first, {});
    EXPECT_EQ (favouriteIds (first), juce::StringArray ({ "sound:4" }));
}
