/*
 * Checks what appendAudioLogTo() writes, refuses and discards, and which path audioLogFile() gives
 * with and without XDG_STATE_HOME. The fixture gives each writing test a temporary folder of its
 * own and deletes it afterwards; the location test only compares paths.
 */
#include <standalone/standalone.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    struct AudioLogTest : ::testing::Test
    {
        // The order of these members matters, since each is built from the one before. This one
        // supplies a name; the folder itself does not exist yet.
        juce::TemporaryFile folderName;
        juce::File folder = folderName.getFile();
        juce::File log = folder.getChildFile ("Quorvelle").getChildFile ("Quorvelle audio.log");

        ~AudioLogTest() override { folder.deleteRecursively(); }
    };
}

TEST_F (AudioLogTest, AppendsLinesWithCarriageReturnsAndCreatesTheFolder)
{
    ASSERT_TRUE (appendAudioLogTo (log, "types: ALSA ();\n"));
    ASSERT_TRUE (appendAudioLogTo (log, "second 1 | x\n"));
    EXPECT_EQ (log.loadFileAsString(), "types: ALSA ();\r\nsecond 1 | x\r\n");
}

TEST_F (AudioLogTest, NeverWritesThroughASymlink)
{
    const auto target = folder.getChildFile ("elsewhere.txt");
    ASSERT_TRUE (folder.getChildFile ("Quorvelle").createDirectory());
    ASSERT_TRUE (target.replaceWithText ("keep"));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), log.getFullPathName().toRawUTF8()), 0);

    EXPECT_FALSE (appendAudioLogTo (log, "second 1\n"));
    EXPECT_EQ (target.loadFileAsString(), "keep");
}

TEST_F (AudioLogTest, StartsAfreshPastTheCap)
{
    ASSERT_TRUE (appendAudioLogTo (log, "0123456789\n", 16));
    ASSERT_TRUE (appendAudioLogTo (log, "abcdefghij\n", 16));   // 12 bytes so far: still below the cap
    // The second append brought the log to 24 bytes, past the cap of 16, so the old text goes and
    // this line stands alone.
    ASSERT_TRUE (appendAudioLogTo (log, "new\n", 16));
    EXPECT_EQ (log.loadFileAsString(), "new\r\n");
}

TEST (AudioLogLocation, LivesInTheUsersStateFolder)
{
    ::setenv ("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ (audioLogFile().getFullPathName(), "/somewhere/state/Quorvelle/Quorvelle audio.log");
    ::unsetenv ("XDG_STATE_HOME");
    EXPECT_EQ (audioLogFile(), juce::File ("~/.local/state/Quorvelle/Quorvelle audio.log"));
}
