/*
 * Hands a user's style from the installing side to the side that plays it. install builds a style
 * from a grid, puts it in the store that owns such styles and publishes a pointer to it.
 * styleForBlock picks the style for one audio block, and that style must stay alive until a later
 * block has picked another. With nothing published, both lookups fall back to the built-in style
 * that the parameter selects.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    using userstyle::Grid;

    // One unit long, which the built style turns into 16 chord steps. The first cell of rows 0 and
    // 8 gets the same length. With no name given, the built style is called "User".
    Grid gridWithHit (int length, const juce::String& name = {})
    {
        Grid grid;
        grid.resize (1);
        grid.name = name;
        grid.rows[0][0] = length;
        grid.rows[8][0] = length;
        return grid;
    }

    struct UserStyleInstall : ::testing::Test
    {
        // Declared before the source, which is constructed from it and follows its later changes.
        std::atomic<float> styleParameter { 9.0f };
        userstyle::UserStyleSource source { styleParameter };

        // Index 9 matches the parameter's starting value, so a new value there needs a new index
        // here.
        const styles::Style* builtIn() const { return &styles::builtInStyles()[9]; }
    };
}

TEST_F (UserStyleInstall, BuiltInStylePlaysUntilTheFirstInstall)
{
    EXPECT_EQ (source.userStyle.load(), nullptr);
    EXPECT_EQ (source.currentStyle(), builtIn());
    EXPECT_EQ (source.styleForBlock(), builtIn());
    EXPECT_TRUE (source.userStyleStore.empty());
    EXPECT_EQ (source.userStyleGrid, Grid {});

    Grid grid;
    EXPECT_FALSE (source.installedGrid (grid));
}

TEST_F (UserStyleInstall, InstallPublishesTheBuiltStyleAndClearReturnsToTheParameter)
{
    const auto grid = gridWithHit (2, "Mine");
    userstyle::install (source, &grid);

    const auto* style = source.currentStyle();
    ASSERT_NE (style, builtIn());
    EXPECT_EQ (style, source.userStyle.load());
    EXPECT_EQ (style, source.styleForBlock());
    EXPECT_EQ (style->name, "Mine");
    EXPECT_EQ (style->chords.steps.size(), 16u);
    EXPECT_EQ (source.userStyleGrid, grid);

    Grid saved;
    ASSERT_TRUE (source.installedGrid (saved));
    EXPECT_EQ (saved, grid);

    // While a user style is published the parameter has no effect; its new value 3 shows only
    // after the clear below.
    styleParameter = 3.0f;
    EXPECT_EQ (source.currentStyle(), style);

    userstyle::install (source, nullptr);
    EXPECT_EQ (source.userStyle.load(), nullptr);
    EXPECT_EQ (source.currentStyle(), &styles::builtInStyles()[3]);
    EXPECT_EQ (source.styleForBlock(), &styles::builtInStyles()[3]);
    // The grid outlives the clear, so it can't tell whether a style is installed; installedGrid
    // can.
    EXPECT_EQ (source.userStyleGrid, grid);
    EXPECT_FALSE (source.installedGrid (saved));
}

TEST_F (UserStyleInstall, InstallingTheSameGridTwicePublishesTheSecondStyle)
{
    const auto grid = gridWithHit (4);
    userstyle::install (source, &grid);
    const auto* first = source.userStyle.load();
    userstyle::install (source, &grid);
    const auto* second = source.userStyle.load();

    // Only addresses are compared: no block took the first style, so the second install may have
    // freed it already.
    EXPECT_NE (first, second);
    EXPECT_EQ (second->name, "User");

    // Installing the installed grid itself changes nothing in it.
    userstyle::install (source, &source.userStyleGrid);
    EXPECT_EQ (source.userStyleGrid, grid);
}

TEST_F (UserStyleInstall, StoreKeepsOnlyThePublishedStyleAndTheOneTheAudioThreadUses)
{
    const auto a = gridWithHit (1, "a");
    const auto b = gridWithHit (2, "b");
    const auto c = gridWithHit (3, "c");

    userstyle::install (source, &a);
    // This call marks "a" as in use. Without it the next install could free the style that inBlock
    // points to.
    const auto* inBlock = source.styleForBlock();
    EXPECT_EQ (inBlock->name, "a");

    // Four styles are built in all, but no block takes the first "b" or the "c", so only "a" in
    // use and the last "b" published remain.
    userstyle::install (source, &b);
    userstyle::install (source, &c);
    userstyle::install (source, &b);

    // The audio thread's style of this block is still alive and unchanged.
    EXPECT_EQ (source.userStyleStore.size(), 2u);
    EXPECT_EQ (inBlock->name, "a");
    EXPECT_EQ (inBlock->chords.steps.size(), 16u);

    // Its next block takes the published style; the next install frees the old one.
    EXPECT_EQ (source.styleForBlock()->name, "b");
    userstyle::install (source, &c);
    EXPECT_EQ (source.userStyleStore.size(), 2u);
    // The clear withdraws "c" but has to keep "b", which the last block took, so one style is
    // left.
    userstyle::install (source, nullptr);
    EXPECT_EQ (source.userStyleStore.size(), 1u);
    EXPECT_EQ (source.styleForBlock(), builtIn());
    userstyle::install (source, nullptr);
    EXPECT_TRUE (source.userStyleStore.empty());
}

TEST_F (UserStyleInstall, AudioThreadReadsCompleteStylesWhileAnotherThreadInstalls)
{
    constexpr int installs = 10000;
    std::atomic<bool> done { false };
    std::atomic<size_t> largestStore { 0 };
    std::atomic<int> blocks { 0 };
    // The audio thread only counts what goes wrong; the totals are asserted after the join.
    std::atomic<int> badStyles { 0 };

    std::thread audio ([&]
    {
        while (! done.load())
        {
            const auto* style = source.styleForBlock();
            int sounding = 0;

            // Visiting all the notes makes the thread touch the style's memory, so one freed too
            // early would be read here.
            for (const auto& step : style->chords.steps)
                for (const auto& note : step.notes)
                    sounding += note.velocity > 0.0f ? 1 : 0;

            for (const auto& step : style->bass.steps)
                sounding += (int) step.notes.size();

            const auto steps = style->chords.steps.size();

            // Grids of size 1 give 16 steps and grids of size 2 give 32; the built-in style may
            // have another length.
            if (style != builtIn() && (steps != 16 && steps != 32))
                badStyles.fetch_add (1);

            if (style->name.isEmpty() || sounding < 0)
                badStyles.fetch_add (1);

            blocks.fetch_add (1);
        }
    });

    for (int i = 0; i < installs; ++i)
    {
        auto grid = gridWithHit (1 + i % 8, "Style " + juce::String (i));

        if (i % 3 == 0)
            grid.resize (2);

        // Every hundredth pass clears instead, the last one (9999) included.
        userstyle::install (source, i % 100 == 99 ? nullptr : &grid);

        // The store is read under the source's lock. Only this thread updates largestStore, so its
        // separate load and store lose nothing.
        const std::scoped_lock guard (source.lock);
        largestStore = std::max (largestStore.load(), source.userStyleStore.size());
    }

    // Must come before the join, or the audio loop would never end.
    done = true;
    audio.join();

    // With no block played, a count of zero bad styles would prove nothing.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (badStyles.load(), 0);
    EXPECT_LE (largestStore.load(), 2u);
}
