/*
 * Pins down the style grid: its JSON text, resizing, how the reader treats odd or older input, and
 * the file path of a name. A grid holds hit lengths and soft flags in two tables of equal shape,
 * and the file joins them into one signed number per step. Reading either fails and leaves the
 * target untouched or replaces it completely, with values brought into range. The helpers check
 * the table sizes and whether any hit is left.
 */
#include "UserFileSupport.h"

namespace
{
    using userstyle::Grid;

    using theorytest::sizedGrid;

    Grid exampleGrid()
    {
        // The call is qualified because the plain name would find this function itself.
        return theorytest::exampleGrid (juce::String::fromUTF8 ("Мой стиль"));
    }

    Grid readOrDie (const juce::String& text)
    {
        Grid grid;
        EXPECT_TRUE (userstyle::fromJson (text, grid)) << text;
        return grid;
    }

    // Soft flags are not looked at, so a grid with flags but no hits still counts as silent.
    bool silent (const Grid& grid)
    {
        for (const auto& row : grid.rows)
            for (const auto n : row)
                if (n != 0)
                    return false;

        return true;
    }

    void expectSized (const Grid& grid)
    {
        for (size_t r = 0; r < Grid::numRows; ++r)
        {
            // Hits and soft flags are read with the same indices, so both tables need one entry
            // per step in each row.
            EXPECT_EQ (grid.rows[r].size(), (size_t) grid.numSteps());
            EXPECT_EQ (grid.soft[r].size(), (size_t) grid.numSteps());
        }
    }
}

//==============================================================================
TEST (UserStyleGrid, WritesTheFileExampleExactly)
{
    // The soft hit of 2 steps on step 8 is written as -2.
    juce::String expected (juce::String::fromUTF8 ("{\"version\": 2, \"name\": \"Мой стиль\", \"bars\": 1, \"rows\": "
                                                   "[[2, 0, 0, 0, 2, 0, 0, 0, -2, 0, 0, 0, 2, 0, 0, 0], "));

    // Rows 1 to 7 of the example have no hits but are still written in full, since a row's place
    // in the list tells which row it is.
    for (int row = 1; row < 8; ++row)
        expected << "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], ";

    expected << "[4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0]]}";

    const auto text = userstyle::toJson (exampleGrid());
    EXPECT_EQ (text, expected);
    EXPECT_EQ (theorytest::reserialisedByPython (text), text);
}

TEST (UserStyleGrid, WrittenTextReadsBackAndParsesElsewhere)
{
    auto grid = exampleGrid();
    grid.resize (2);
    grid.name = "a \"b\" \\ c\n";
    // This hit sits on the very last step, and the one on step 16 below fills the whole second
    // bar. Both end exactly at step 32, so the reader must not shorten them.
    grid.rows[3][31] = 1;
    grid.soft[3][31] = true;
    grid.rows[6][16] = 16;

    const auto text = userstyle::toJson (grid);
    EXPECT_EQ (theorytest::reserialisedByPython (text), text);
    EXPECT_EQ (readOrDie (text), grid);

    // A soft flag on a step without a hit comes back off.
    grid.soft[5][2] = true;
    auto back = readOrDie (userstyle::toJson (grid));
    // The flag is stored as the sign of the length, and 0 has none. Setting it again below shows
    // that nothing else was lost.
    EXPECT_FALSE (back.soft[5][2]);
    back.soft[5][2] = true;
    EXPECT_EQ (back, grid);
}

//==============================================================================
TEST (UserStyleGrid, ResizeRepeatsOrCutsTheHits)
{
    auto one = exampleGrid();
    one.rows[4][12] = 4;

    auto two = one;
    two.resize (2);
    EXPECT_EQ (two.bars, 2);
    expectSized (two);

    for (size_t r = 0; r < Grid::numRows; ++r)
        for (size_t j = 0; j < 32; ++j)
        {
            EXPECT_EQ (two.rows[r][j], one.rows[r][j % 16]);
            // Growing repeats the hits but not their soft flags: row 0 has its hit of 2 again on
            // step 24, while the flag stays on step 8 alone.
            EXPECT_EQ ((bool) two.soft[r][j], j < 16 && one.soft[r][j]);
        }

    auto longHit = sizedGrid (2);
    longHit.rows[2][12] = 8;
    longHit.soft[2][12] = true;
    longHit.rows[2][20] = 2;
    // Cutting to 16 steps leaves the hit on step 12 with 16 - 12 = 4 of its 8 steps and its soft
    // flag, and the hit on step 20 goes with its bar.
    longHit.resize (1);
    expectSized (longHit);
    EXPECT_EQ (longHit.rows[2][12], 4);
    EXPECT_TRUE (longHit.soft[2][12]);

    // A grid has 1 or 2 bars, and other counts move to the nearer end of that range.
    const struct { int bars, want; } counts[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 2, 2 }, { 7, 2 } };

    for (const auto& c : counts)
    {
        Grid grid;
        grid.resize (c.bars);
        EXPECT_EQ (grid.bars, c.want);
        expectSized (grid);
        EXPECT_TRUE (silent (grid));
    }
}

//==============================================================================
TEST (UserStyleGrid, ReaderRefusesTextThatIsNoStyle)
{
    const char* refused[] = { "", "{", "not json", "[[1]]", "\"rows\"", "{}", "{\"rows\": 1}", "{\"rows\": {}}" };

    for (const auto* text : refused)
    {
        SCOPED_TRACE (text);
        // The target starts with hits and a name, so a reader that changed it before refusing the
        // text would be noticed.
        auto grid = exampleGrid();
        EXPECT_FALSE (userstyle::fromJson (text, grid));
        EXPECT_EQ (grid, exampleGrid());
    }
}

TEST (UserStyleGrid, ReaderReadsBarsLeniently)
{
    // A missing count means 1. Fractions are cut, so 1.99 is 1, a number in quotes is read as a
    // number, and "NaN" falls to the lower limit.
    const struct { const char* text; int bars; } cases[] = {
        { "{\"rows\": []}", 1 }, { "{\"bars\": 0, \"rows\": []}", 1 }, { "{\"bars\": -4, \"rows\": []}", 1 },
        { "{\"bars\": 2, \"rows\": []}", 2 }, { "{\"bars\": 3, \"rows\": []}", 2 }, { "{\"bars\": 1.99, \"rows\": []}", 1 },
        { "{\"bars\": 1e300, \"rows\": []}", 2 }, { "{\"bars\": -1e300, \"rows\": []}", 1 },
        { "{\"bars\": \"NaN\", \"rows\": []}", 1 }, { "{\"bars\": \"2\", \"rows\": []}", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto grid = exampleGrid();
        ASSERT_TRUE (userstyle::fromJson (c.text, grid));
        // The example's name and hits must be gone, because a successful read takes nothing over
        // from the old grid.
        EXPECT_EQ (grid.name, "");
        EXPECT_EQ (grid.bars, c.bars);
        expectSized (grid);
        EXPECT_TRUE (silent (grid));
    }
}

TEST (UserStyleGrid, ReaderCutsLengthsAndKeepsSoftSigns)
{
    // The value stands on step 12, so at most 4 steps are left. -2147483648 has no positive
    // counterpart in 32 bits and gives length 0 with the soft flag, and -1e300 is clamped to the
    // same number. -0.5 is cut to 0 before its sign is looked at, so it is not soft. 1e999 is too
    // large for a double and gives no hit, unlike 1e300.
    const struct { const char* value; int length; bool soft; } cases[] = {
        { "16", 4, false }, { "-3", 3, true }, { "-2147483648", 0, true }, { "2147483647", 4, false },
        { "1e300", 4, false }, { "-1e300", 0, true }, { "\"NaN\"", 0, false }, { "1e999", 0, false },
        { "2.9", 2, false }, { "-0.5", 0, false }, { "\"3\"", 3, false }, { "true", 1, false }, { "null", 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // Twelve zeros put the value on step 12, and the steps missing after it read as silent.
        juce::String row ("[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ");
        row << c.value << "]";
        const auto grid = readOrDie ("{\"version\": 2, \"rows\": [" + row + "]}");
        EXPECT_EQ (grid.rows[0][12], c.length);
        EXPECT_EQ ((bool) grid.soft[0][12], c.soft);
    }
}

TEST (UserStyleGrid, ReaderMapsRowsByVersion)
{
    // Row i of the file holds the value i + 1 at step i.
    auto rowsText = [] (int count)
    {
        juce::StringArray rows;

        for (int i = 0; i < count; ++i)
        {
            juce::StringArray steps;

            // With a different step and value in each row, a row that lands in the wrong place
            // shows up in the comparison.
            for (int j = 0; j < 16; ++j)
                steps.add (j == i ? juce::String (i + 1) : juce::String ("0"));

            rows.add ("[" + steps.joinIntoString (", ") + "]");
        }

        return "[" + rows.joinIntoString (", ") + "]";
    };

    // targets[i] is the grid row that receives row i of the file. Below version 2, or without a
    // version, the first four rows go to 0, 8, 7 and 6 and a fifth is ignored. From version 2 on,
    // rows keep their index and a tenth is ignored. 1.9 is cut to 1 and "NaN" counts as an old
    // version.
    const struct { const char* version; int rowsInFile; std::vector<int> targets; } cases[] = {
        { nullptr, 5, { 0, 8, 7, 6 } },
        { "1", 5, { 0, 8, 7, 6 } },
        { "1.9", 2, { 0, 8 } },
        { "\"NaN\"", 4, { 0, 8, 7, 6 } },
        { "2", 10, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "2", 3, { 0, 1, 2 } },
        { "1e300", 9, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.version == nullptr ? "none" : c.version) + " " + juce::String (c.rowsInFile));
        juce::String text ("{");

        // A null version leaves the field out altogether, which is a different case from an
        // unreadable value.
        if (c.version != nullptr)
            text << "\"version\": " << c.version << ", ";

        text << "\"rows\": " << rowsText (c.rowsInFile) << "}";
        const auto grid = readOrDie (text);

        Grid expected;
        expected.resize (1);

        for (size_t i = 0; i < c.targets.size(); ++i)
            expected.rows[(size_t) c.targets[i]][i] = std::min ((int) i + 1, 16 - (int) i);

        // The grids are compared whole, so a hit in a row that should have stayed silent fails as
        // well.
        EXPECT_EQ (grid, expected);
    }
}

TEST (UserStyleGrid, ReaderLeavesRowsThatAreNoArraySilent)
{
    // The list at index 4 has 33 entries for 32 steps. Its 9 falls on step 31 and is cut to 1, and
    // the 7 after it is ignored. The list [1, 2] is short, and its remaining steps read as silent.
    const auto grid = readOrDie ("{\"version\": 2, \"bars\": 2, \"name\": \"n\", "
                                 "\"rows\": [5, [1, 2], \"x\", [], [0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                 "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 7]]}");
    expectSized (grid);
    EXPECT_EQ (grid.name, "n");
    EXPECT_EQ (grid.rows[1][0], 1);
    EXPECT_EQ (grid.rows[1][1], 2);
    EXPECT_EQ (grid.rows[4][2], 3);
    EXPECT_EQ (grid.rows[4][31], 1);

    // 32 zeros are the full two bars, so these rows have no hit at all, whether their entry was no
    // array, an empty one or missing.
    for (auto r : { 0u, 2u, 3u, 5u, 6u, 7u, 8u })
        EXPECT_EQ (std::count (grid.rows[r].begin(), grid.rows[r].end(), 0), 32) << r;
}

//==============================================================================
TEST (UserStyleGrid, PathsUseTheLegalisedNameInTheStylesFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Quorvelle").getChildFile ("Styles");
    EXPECT_EQ (userstyle::stylesFolder(), folder);
    // Asking for the path must not create the folder. The check also relies on no styles folder
    // being left from elsewhere, as this test does not use UserFolders.
    EXPECT_FALSE (folder.exists());

    // A name made up of blanks or forbidden characters has nothing left after legalising and falls
    // back to "Style". The space inside "Funk 2" is kept.
    const struct { juce::String name; juce::String file; } cases[] = {
        { " a/b:c ", "abc.qvstyle" },
        { "", "Style.qvstyle" },
        { " \t ", "Style.qvstyle" },
        { "///", "Style.qvstyle" },
        { "\"#@,;:<>*^|?\\/", "Style.qvstyle" },
        { "Funk 2", "Funk 2.qvstyle" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (userstyle::filePath (c.name), folder.getChildFile (c.file));
    }
}
