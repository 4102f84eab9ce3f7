#include <ui/views/views.h>

#include <gtest/gtest.h>

TEST (CadenceKeys, CaptionsNameTheParentMajorAndItsRelativeMinor)
{
    struct Case
    {
        int key, mode;
        const char* major;
        const char* minor;
    };

    // Modes by row: 0 major, 1 minor, 2 Dorian, 5 Mixolydian.
    const Case cases[] = {
        { 0, 0, "C", "Am" },   { 5, 0, "F", "Dm" },    { 9, 1, "C", "Am" },  { 2, 2, "C", "Dm" },
        { 7, 5, "G", "Em" },   { 10, 0, "Bb", "Gm" },  { 6, 0, "F#", "D#m" }, { 3, 1, "F#", "D#m" },
    };

    for (const auto& c : cases)
    {
        const auto captions = cadencekeys::captionsFor (c.key, c.mode);
        EXPECT_EQ (captions.major, c.major) << c.key << " " << c.mode;
        EXPECT_EQ (captions.minor, c.minor) << c.key << " " << c.mode;
    }
}

TEST (CadenceKeys, TheUsersSideSurvivesUntilTheKeyOrModeChanges)
{
    cadencekeys::Side side;
    EXPECT_TRUE (cadencekeys::follow (side, 0, 0));   // C major: the major side
    EXPECT_FALSE (side.minorView);

    side.minorView = true;                             // the user picks the minor side
    EXPECT_FALSE (cadencekeys::follow (side, 0, 0));
    EXPECT_FALSE (cadencekeys::follow (side, 12, 0));  // the same key, spelt an octave up
    EXPECT_TRUE (side.minorView);

    EXPECT_TRUE (cadencekeys::follow (side, 9, 1));   // a key change to A minor: the side follows
    EXPECT_TRUE (side.minorView);
    side.minorView = false;
    EXPECT_TRUE (cadencekeys::follow (side, 9, 0));   // same key, another mode
    EXPECT_FALSE (side.minorView);
}
