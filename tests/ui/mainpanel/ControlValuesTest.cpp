/*
 * Checks the conversions between control values and their texts, the keys under which favourites
 * are stored, and the grouping of sounds into categories.
 */
#include <ui/mainpanel/ControlValues.h>

#include <gtest/gtest.h>

#include <set>

using namespace controlvalues;

TEST (ControlValues, SliderTexts)
{
    EXPECT_EQ (maximumPercentText (127.0, 127.0), "100%");
    // 64 of 127 is 50.4 percent, shown without decimals. Reading "50" back gives 64 again, so text
    // and value agree here.
    EXPECT_EQ (maximumPercentText (64.0, 127.0), "50%");
    EXPECT_DOUBLE_EQ (maximumPercentValue ("50", 127.0), 64.0);      // 63.5 rounds away from zero
    EXPECT_DOUBLE_EQ (maximumPercentValue ("50%", 127.0), 64.0);
    EXPECT_EQ (unitPercentText (0.25), "25%");
    EXPECT_DOUBLE_EQ (unitPercentValue ("40"), 0.4);
    EXPECT_DOUBLE_EQ (unitPercentValue ("120"), 1.2);                 // the slider clamps it
    EXPECT_EQ (tempoText (119.6), "120 BPM");
    EXPECT_DOUBLE_EQ (tempoValue ("96 BPM"), 96.0);
}

// Chord and melody ids are one above the row, bass sound ids two, so 6, 6 and 7 all mean row 5 and
// share one key. The first item of the bass and drum lists has no key. Styles end at the third
// argument: with 40, id 40 is the last one to get a key.
TEST (ControlValues, FavouriteKeysShareSoundsAndRefuseTheFirstItems)
{
    EXPECT_EQ (favouriteKey (FavouriteList::chordSound, 6, 40), "sound:5");
    EXPECT_EQ (favouriteKey (FavouriteList::melodySound, 6, 40), "sound:5");
    EXPECT_EQ (favouriteKey (FavouriteList::bassSound, 7, 40), "sound:5");
    EXPECT_EQ (favouriteKey (FavouriteList::bassSound, 1, 40), "");
    EXPECT_EQ (favouriteKey (FavouriteList::bassStyle, 1, 40), "");
    EXPECT_EQ (favouriteKey (FavouriteList::bassStyle, 2, 40), "bass:0");
    EXPECT_EQ (favouriteKey (FavouriteList::drumStyle, 1, 40), "");
    EXPECT_EQ (favouriteKey (FavouriteList::drumStyle, 5, 40), "drums:3");
    EXPECT_EQ (favouriteKey (FavouriteList::style, 40, 40), "style:39");
    EXPECT_EQ (favouriteKey (FavouriteList::style, 41, 40), "");
    EXPECT_EQ (favouriteKey (FavouriteList::style, 5001, 40), "");
    EXPECT_EQ (favouriteKey (FavouriteList::style, 9001, 40), "");
}

TEST (ControlValues, SoundCategoriesLeaveOutSixRows)
{
    std::set<int> listed;
    for (const auto& category : soundCategories())
        for (const int row : category.rows)
            EXPECT_TRUE (listed.insert (row).second) << row;

    EXPECT_EQ (soundCategories().size(), 8u);
    // 56 listed rows and the six left out make 62.
    EXPECT_EQ (listed.size(), 56u);
    for (const int missing : { 17, 18, 47, 52, 53, 60 })
        EXPECT_EQ (listed.count (missing), 0u) << missing;
}
