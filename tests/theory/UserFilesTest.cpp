/*
 * Checks how user styles and rhythms are saved to disk and found again, using real files that are
 * read back. The tests run on the UserFolders fixture, which deletes both folders before and
 * after, so a test starts with nothing saved. The legalised name gives the file name, while the
 * name stored inside a file decides whether that file belongs to the style being saved or to
 * another one. The helpers build a small named grid, read a file back and list a folder.
 */
#include "UserFileSupport.h"

namespace
{
    using theorytest::UserFolders;

    // The hit length on row 0, step 0 serves as a marker that shows later which save wrote a file.
    userstyle::Grid namedGrid (const juce::String& name, int hit)
    {
        userstyle::Grid grid;
        grid.resize (1);
        grid.name = name;
        grid.rows[0][0] = hit;
        return grid;
    }

    userstyle::Grid gridIn (const juce::File& file)
    {
        userstyle::Grid grid;
        // This check is non-fatal because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE (userstyle::fromJson (file.loadFileAsString(), grid)) << file.getFullPathName();
        return grid;
    }

    juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        // The directory search promises no order, so the names are sorted before they are compared
        // as a list.
        names.sort (false);
        return names;
    }
}

TEST_F (UserFolders, SavingWritesTheWholeTextAsUtf8WithoutMark)
{
    const auto grid = namedGrid (juce::String::fromUTF8 ("Мой стиль"), 3);
    const auto file = userstyle::saveStyle (grid);

    EXPECT_EQ (file, userstyle::filePath (grid.name));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), userstyle::toJson (grid));
    // The byte count would also reveal a byte order mark or a trailing zero.
    EXPECT_EQ (bytes.getSize(), userstyle::toJson (grid).getNumBytesAsUTF8());
    EXPECT_EQ (fileNamesIn (userstyle::stylesFolder()), juce::StringArray (juce::String::fromUTF8 ("Мой стиль.qvstyle")));
    EXPECT_EQ (userstyle::savedStyleFile (grid.name), file);
}

TEST_F (UserFolders, SavingAgainReplacesTheStylesOwnFile)
{
    userstyle::saveStyle (namedGrid ("Groove", 2));
    const auto file = userstyle::saveStyle (namedGrid ("Groove", 5));

    EXPECT_EQ (file, userstyle::filePath ("Groove"));
    EXPECT_EQ (gridIn (file).rows[0][0], 5);
    EXPECT_EQ (fileNamesIn (userstyle::stylesFolder()), juce::StringArray ("Groove.qvstyle"));
}

TEST_F (UserFolders, NamesThatShareAFileNameGetNumberedFiles)
{
    // "a/b", "ab" and "a:b" all make the file name "ab"; saving one must not destroy another.
    const auto first = userstyle::saveStyle (namedGrid ("a/b", 1));
    const auto second = userstyle::saveStyle (namedGrid ("ab", 2));
    const auto third = userstyle::saveStyle (namedGrid ("a:b", 3));
    const auto againSecond = userstyle::saveStyle (namedGrid ("ab", 4));

    EXPECT_EQ (first.getFileName(), "ab.qvstyle");
    EXPECT_EQ (second.getFileName(), "ab (2).qvstyle");
    EXPECT_EQ (third.getFileName(), "ab (3).qvstyle");
    EXPECT_EQ (againSecond, second);
    EXPECT_EQ (fileNamesIn (userstyle::stylesFolder()),
               (juce::StringArray { "ab (2).qvstyle", "ab (3).qvstyle", "ab.qvstyle" }));

    // The stored name keeps the characters that the file name lost, which is what tells "a/b" from
    // "a:b".
    EXPECT_EQ (gridIn (first).name, "a/b");
    EXPECT_EQ (gridIn (second).rows[0][0], 4);
    EXPECT_EQ (gridIn (third).name, "a:b");

    EXPECT_EQ (userstyle::savedStyleFile ("a:b"), third);
    // "a;b" also makes the file name "ab", but no saved file holds that name, so the lookup finds
    // nothing.
    EXPECT_FALSE (userstyle::savedStyleFile ("a;b").exists());

    // After the first file goes, its name is free again and the others are still found.
    ASSERT_TRUE (first.deleteFile());
    // The lookup has to get past the gap at "ab.qvstyle" and not stop at the first missing file.
    EXPECT_EQ (userstyle::savedStyleFile ("a:b"), third);
    EXPECT_EQ (userstyle::saveStyle (namedGrid ("a:b", 6)), third);
    EXPECT_EQ (userstyle::saveStyle (namedGrid ("a;b", 7)), first);
}

TEST_F (UserFolders, DamagedFileOfTheSameFileNameIsKept)
{
    const auto damaged = userstyle::filePath ("Kept");
    // The fixture has just deleted the folder, so it must be made before the damaged file can be
    // put there.
    ASSERT_TRUE (damaged.getParentDirectory().createDirectory());
    ASSERT_TRUE (damaged.replaceWithText ("not a style"));

    // The damaged text yields no name to compare, so its file counts as taken and the save moves
    // on to number 2.
    const auto file = userstyle::saveStyle (namedGrid ("Kept", 1));
    EXPECT_EQ (file.getFileName(), "Kept (2).qvstyle");
    EXPECT_EQ (damaged.loadFileAsString(), "not a style");
}

TEST_F (UserFolders, LongNamesFitTheFileSystemsByteLimit)
{
    // 200 Cyrillic letters: 128 after legalising, 256 bytes of UTF-8, too long for a file name.
    juce::String name;

    for (int i = 0; i < 200; ++i)
        name << juce::String::fromUTF8 ("ж");

    const auto path = userstyle::filePath (name);
    EXPECT_LE (path.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (path.getFileName().endsWith (".qvstyle"));

    const auto first = userstyle::saveStyle (namedGrid (name, 1));
    // The two names differ only in their last letter, which the shortening drops, so they compete
    // for one file name. The ending " (2).qvstyle" takes 12 bytes, which leaves 243 for the name,
    // or 121 two-byte letters.
    const auto second = userstyle::saveStyle (namedGrid (name + "x", 2));
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_EQ (first, path);
    EXPECT_LE (second.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (second.getFileName().endsWith (" (2).qvstyle"));
    EXPECT_EQ (userstyle::savedStyleFile (name + "x"), second);

    const auto rhythmPath = melody::rhythmPath (name);
    EXPECT_LE (rhythmPath.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (rhythmPath.getFileName().endsWith (".qvrhythm"));
}

TEST_F (UserFolders, SavingLeavesNoTemporaryFiles)
{
    for (int i = 0; i < 5; ++i)
        userstyle::saveStyle (namedGrid ("Same", i + 1));

    // The search does not ask to skip hidden files, so a hidden leftover would be counted too.
    EXPECT_EQ (userstyle::stylesFolder().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST_F (UserFolders, SavingFailsWhenTheFolderCannotBeMade)
{
    // Both folders lie below this parent, so a plain file in its place blocks styles and rhythms
    // alike.
    const auto quorvelle = userstyle::stylesFolder().getParentDirectory();
    ASSERT_TRUE (quorvelle.getParentDirectory().createDirectory());
    ASSERT_TRUE (quorvelle.replaceWithText ("a file where the folder belongs"));

    EXPECT_FALSE (userstyle::saveStyle (namedGrid ("x", 1)).exists());
    EXPECT_FALSE (melody::saveRhythm (melody::UserRhythm {}).exists());
    // clear() deletes only the two folders below this path, so the file must go here or later
    // saves could not make them.
    quorvelle.deleteFile();
}

TEST_F (UserFolders, RhythmsSaveAndFindLikeStyles)
{
    melody::UserRhythm rhythm;
    rhythm.reset (16);
    rhythm.name = " Swing / 1 ";

    const auto file = melody::saveRhythm (rhythm);
    EXPECT_EQ (file, melody::rhythmPath (rhythm.name));
    // Removing the slash leaves the spaces on either side of it, and only the outer ones are
    // trimmed.
    EXPECT_EQ (file.getFileName(), "Swing  1.qvrhythm");
    EXPECT_EQ (file.loadFileAsString(), melody::writeRhythm (rhythm));
    EXPECT_EQ (melody::savedRhythmFile (rhythm.name), file);

    melody::UserRhythm other;
    other.reset (12);
    other.name = "Swing  1";
    const auto otherFile = melody::saveRhythm (other);
    EXPECT_EQ (otherFile.getFileName(), "Swing  1 (2).qvrhythm");

    melody::UserRhythm back;
    ASSERT_TRUE (melody::readRhythm (file.loadFileAsString(), back));
    EXPECT_EQ (back, rhythm);

    // An unnamed rhythm's file is "Rhythm".
    melody::UserRhythm unnamed;
    unnamed.reset (16);
    EXPECT_EQ (melody::saveRhythm (unnamed).getFileName(), "Rhythm.qvrhythm");
    EXPECT_TRUE (melody::savedRhythmFile ("").existsAsFile());
    // The file is called "Rhythm" but stores an empty name, so looking for "Rhythm" must not find
    // it.
    EXPECT_FALSE (melody::savedRhythmFile ("Rhythm").exists());
}
