/*
 * Checks where presets are kept, how they are listed and sorted, and how presets from an older
 * folder are carried over into the current one. The tests work on fixed paths under the user's
 * home directory, so all of them share the same two folders. The fixture empties that shared state
 * around each test, and a test then writes just the files it needs and looks at the disk or at the
 * returned names. Two of these tests running at the same time would delete each other's files.
 */
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    juce::File home()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    /** Starts and ends every test with no presets folder and no older folder. */
    class PresetsFolderTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { clear(); }
        void TearDown() override { clear(); }

        static void clear()
        {
            presets::presetsFolder().deleteRecursively();
            presets::olderPresetsFolder().deleteRecursively();
        }

        static void writeFile (const juce::File& file, const juce::String& text)
        {
            // ASSERT_TRUE returns from this helper alone, so a test carries on after a failed
            // write, though it is already marked as failed.
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (text));
        }
    };
}

TEST_F (PresetsFolderTest, FoldersFollowTheVst3UserPresetConvention)
{
    // The older folder lies beside the maker's folder, not inside it, so deleting or filling one
    // leaves the other alone.
    EXPECT_EQ (presets::presetsFolder(), home().getChildFile (".vst3/presets/Dovrin Kestrane/Quorvelle"));
    EXPECT_EQ (presets::makerFolder ("Someone"), home().getChildFile (".vst3/presets/Someone/Quorvelle"));
    EXPECT_EQ (presets::olderPresetsFolder(), home().getChildFile (".vst3/presets/Kestrane"));
}

TEST_F (PresetsFolderTest, AskingForTheFolderCreatesAndCopiesNothing)
{
    // A preset waits in the older folder, so a lookup that also carried presets over would create
    // the current folder and be noticed.
    writeFile (presets::olderPresetsFolder().getChildFile ("Old.vstpreset"), "old");

    presets::presetsFolder();
    presets::makerFolder ("Other");

    EXPECT_FALSE (presets::presetsFolder().exists());
    EXPECT_FALSE (presets::makerFolder ("Other").exists());
}

TEST_F (PresetsFolderTest, ListsPresetNamesInNaturalOrder)
{
    const auto folder = presets::presetsFolder();

    // Written out of order on purpose. By plain character order "a10" would come before "a9" and
    // "B" before both.
    for (const auto* name : { "Preset 10", "preset 9", "B", "a10", "a9" })
        writeFile (folder.getChildFile (juce::String (name) + ".vstpreset"), name);

    EXPECT_EQ (presets::listPresets(), juce::StringArray ({ "a9", "a10", "B", "preset 9", "Preset 10" }));

    const auto files = presets::presetFiles();
    ASSERT_EQ (files.size(), 5);
    EXPECT_EQ (files.getFirst(), folder.getChildFile ("a9.vstpreset"));
}

TEST_F (PresetsFolderTest, ListsOnlyPresetFilesDirectlyInTheFolder)
{
    const auto folder = presets::presetsFolder();
    writeFile (folder.getChildFile ("Kept.vstpreset"), "kept");
    writeFile (folder.getChildFile ("notes.txt"), "text");
    writeFile (folder.getChildFile ("Old.aupreset"), "au");
    writeFile (folder.getChildFile ("Sub/Nested.vstpreset"), "nested");
    // A folder whose name ends like a preset: matching by name alone would list "x".
    ASSERT_TRUE (folder.getChildFile ("x.vstpreset").createDirectory().wasOk());

    EXPECT_EQ (presets::listPresets(), juce::StringArray ({ "Kept" }));
}

TEST_F (PresetsFolderTest, MissingFolderListsNothing)
{
    EXPECT_TRUE (presets::listPresets().isEmpty());
    EXPECT_TRUE (presets::presetFiles().isEmpty());
}

TEST_F (PresetsFolderTest, NaturalOrderComparesDigitRunsByValueAndIgnoresCase)
{
    struct Case { const char* before; const char* after; };
    // "x2y" and "X10y" have their digits in the middle, where 2 < 10 decides. "Song" comes first
    // because it is the start of "song 2" once case is ignored.
    const Case cases[] = { { "preset 9", "Preset 10" }, { "a9", "a10" }, { "a10", "B" }, { "x2y", "X10y" },
                           { "Song", "song 2" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.before) + " < " + c.after);
        EXPECT_TRUE (presets::naturalLess (c.before, c.after));
        // Sorting needs a strict order, so the swapped pair has to be false.
        EXPECT_FALSE (presets::naturalLess (c.after, c.before));
    }
}

TEST_F (PresetsFolderTest, CarryOverCopiesOnlyMissingPresetsAndKeepsTheOlderFolder)
{
    const auto older = presets::olderPresetsFolder();
    const auto target = presets::presetsFolder();
    writeFile (older.getChildFile ("A.vstpreset"), "old A");
    writeFile (older.getChildFile ("B.aupreset"), "old B");
    writeFile (older.getChildFile ("readme.txt"), "text");
    writeFile (older.getChildFile ("Sub/C.vstpreset"), "nested");
    writeFile (target.getChildFile ("A.vstpreset"), "new A");

    // Of the four older files, A is already in the target, readme.txt is no preset and C lies in a
    // subfolder, which leaves B.
    EXPECT_EQ (presets::carryOverPresets (older, target), 1);

    EXPECT_EQ (target.getChildFile ("A.vstpreset").loadFileAsString(), "new A");
    EXPECT_EQ (target.getChildFile ("B.aupreset").loadFileAsString(), "old B");
    EXPECT_FALSE (target.getChildFile ("readme.txt").exists());
    EXPECT_FALSE (target.getChildFile ("C.vstpreset").exists());
    EXPECT_TRUE (older.getChildFile ("A.vstpreset").existsAsFile());
    EXPECT_TRUE (older.getChildFile ("B.aupreset").existsAsFile());
}

TEST_F (PresetsFolderTest, CarryOverCreatesTheFolderOnlyWhenThereIsSomethingToCopy)
{
    EXPECT_EQ (presets::carryOverPresets (presets::olderPresetsFolder(), presets::presetsFolder()), 0);
    EXPECT_FALSE (presets::presetsFolder().exists());

    writeFile (presets::olderPresetsFolder().getChildFile ("A.vstpreset"), "old A");
    EXPECT_EQ (presets::carryOverPresets (presets::olderPresetsFolder(), presets::presetsFolder()), 1);
    EXPECT_TRUE (presets::presetsFolder().getChildFile ("A.vstpreset").existsAsFile());
}

TEST_F (PresetsFolderTest, CarryOverRunsOncePerProcess)
{
    // The once-only mark outlives SetUp and TearDown, so the first call below returns true only if
    // nothing else in this process made that call earlier.
    writeFile (presets::olderPresetsFolder().getChildFile ("First.vstpreset"), "first");

    EXPECT_TRUE (presets::carryOverOldPresetsOnce());
    EXPECT_TRUE (presets::presetsFolder().getChildFile ("First.vstpreset").existsAsFile());

    writeFile (presets::olderPresetsFolder().getChildFile ("Second.vstpreset"), "second");

    EXPECT_FALSE (presets::carryOverOldPresetsOnce());
    EXPECT_FALSE (presets::presetsFolder().getChildFile ("Second.vstpreset").exists());
}
