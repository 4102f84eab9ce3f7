/*
 * Checks the built-in progression library and the flat list that buildEntries makes from it and
 * from preset files on disk. An entry holds two indices into categories() for a built-in item, or
 * -1 in both and a file for a preset. The data tests pin the counts and read each chord with the
 * theory parser; the list tests pin the order, which is featured items, moods, genres, then
 * presets. The LibraryPresets fixture deletes and refills the one folder given by presetsFolder(),
 * so its tests must not run at the same time on the same folder.
 */
#include <state/state.h>
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    // For built-in entries only: the -1 of a preset entry would turn into a huge index in the
    // cast.
    const library::Item& itemOf (const library::Entry& entry)
    {
        return library::categories()[(size_t) entry.category].items[(size_t) entry.item];
    }

    juce::String progressionOf (const library::Entry& entry)
    {
        return itemOf (entry).progression;
    }

    // Returns the index in categories(), or -1 if no name matches in full; callers check it before
    // using it as an index.
    int categoryNamed (const char* name)
    {
        const auto& all = library::categories();

        for (size_t c = 0; c < all.size(); ++c)
            if (library::nameOf (all[c]) == juce::String::fromUTF8 (name))
                return (int) c;

        return -1;
    }

    /** The entries of one category, in list order. */
    std::vector<library::Entry> entriesOf (const std::vector<library::Entry>& entries, int category)
    {
        std::vector<library::Entry> found;

        for (const auto& entry : entries)
            if (entry.category == category)
                found.push_back (entry);

        return found;
    }

    /** Starts and ends with no presets folder. */
    class LibraryPresets : public ::testing::Test
    {
    protected:
        // Clearing before the test as well removes what an aborted run may have left. Whatever the
        // folder held beforehand is lost.
        void SetUp() override    { presets::presetsFolder().deleteRecursively(); }
        void TearDown() override { presets::presetsFolder().deleteRecursively(); }

        static void writeFile (const juce::File& file)
        {
            // Creates the parent first, so a file in a subfolder can be written too. A failed
            // ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText ("preset"));
        }
    };
}

//==============================================================================
TEST (LibraryData, HoldsTheCategoriesWithTheirCountsKindsAndTitles)
{
    const auto& all = library::categories();
    ASSERT_EQ (all.size(), 41u);

    // Items per category in table order. The first 21 add up to the 270 mood items and all of them
    // to the 415 entries expected further down.
    constexpr int itemCounts[] = { 20, 20, 16, 16, 15, 14, 16, 11, 16, 10, 14, 11, 12, 9, 9, 12, 10, 9, 12, 9, 9,
                                   10, 9, 9, 8, 6, 9, 8, 7, 5, 6, 5, 6, 6, 6, 8, 5, 6, 5, 10, 11 };

    int modeCounts[2] {};
    int titled = 0;
    int kinds[2] {};
    std::map<int, int> chordCounts;

    for (size_t c = 0; c < all.size(); ++c)
    {
        SCOPED_TRACE (library::nameOf (all[c]));
        const auto& category = all[c];

        EXPECT_EQ ((int) category.items.size(), itemCounts[c]);
        EXPECT_EQ (category.featured, c == 38);
        // The condition groups as (c < 21 || c == 38) ? 0 : 1. That makes 21 + 1 = 22 categories
        // of kind 0 and 41 - 22 = 19 of kind 1, as checked after the loop.
        EXPECT_EQ ((int) category.kind, c < 21 || c == 38 ? 0 : 1);
        ++kinds[category.kind];

        for (const auto& item : category.items)
        {
            // Must stop the test, because the mode is the index into modeCounts on the next line.
            ASSERT_TRUE (item.mode == 0 || item.mode == 1);
            ++modeCounts[item.mode];
            ++chordCounts[library::chordCount (item)];

            // Titles belong to the last two featured items and to both jazz collections, nowhere else.
            const auto index = &item - category.items.data();
            // Gives 10 + 11 titles from the last two categories and 2 from the featured one, whose
            // five items have titles from index 3 on: 23 in all.
            const auto shouldHaveTitle = c == 39 || c == 40 || (c == 38 && index >= 3);
            EXPECT_EQ (item.title != nullptr, shouldHaveTitle) << item.progression;
            titled += item.title != nullptr ? 1 : 0;
        }
    }

    EXPECT_EQ (modeCounts[0], 257);
    EXPECT_EQ (modeCounts[1], 158);
    EXPECT_EQ (titled, 23);
    EXPECT_EQ (kinds[0], 22);
    EXPECT_EQ (kinds[1], 19);

    // Maps a number of chords to the number of items that have it: 332 of the 415 progressions
    // have four chords.
    const std::map<int, int> expectedChordCounts { { 2, 8 }, { 3, 1 }, { 4, 332 }, { 5, 3 }, { 8, 53 },
                                                   { 12, 3 }, { 14, 2 }, { 15, 1 }, { 16, 11 }, { 17, 1 } };
    EXPECT_EQ (chordCounts, expectedChordCounts);

    EXPECT_EQ (library::nameOf (all[0]), juce::String::fromUTF8 ("Весёлые · Happy"));
    EXPECT_EQ (library::nameOf (all[40]), juce::String::fromUTF8 ("Спиритуальный джаз"));
    EXPECT_EQ (library::titleOf (all[38].items[3]), juce::String::fromUTF8 ("Андалузская каденция"));
    EXPECT_EQ (library::titleOf (all[40].items[10]), juce::String::fromUTF8 ("Лидийский подъём"));
    EXPECT_TRUE (library::titleOf (all[0].items[0]).isEmpty());
}

TEST (LibraryData, EveryChordIsReadWithANumeralAndAKnownSuffix)
{
    // The progression reader turns an unknown suffix into a plain major triad without a word, and a
    // non-empty suffix it knows never gives that quality: so quality 0 after a suffix means a typo.
    for (const auto& category : library::categories())
    {
        for (const auto& item : category.items)
        {
            const auto text = juce::String (item.progression);
            SCOPED_TRACE (text);

            // Tokens are split at single spaces, so a stray or doubled space would produce an
            // empty token.
            EXPECT_FALSE (text.startsWith (" ") || text.endsWith (" ") || text.contains ("  "));

            for (const auto& token : juce::StringArray::fromTokens (text, " ", ""))
            {
                SCOPED_TRACE (token);
                // Takes a token apart from the right: first the length after ':', then the bass
                // after '/'. "iih7:0.5" leaves the chord "iih7", no bass and the length 0.5.
                auto chord = token.upToFirstOccurrenceOf (":", false, false);
                const auto bass = chord.fromFirstOccurrenceOf ("/", false, false);
                chord = chord.upToFirstOccurrenceOf ("/", false, false);

                int position = 0, semitones = 0;
                bool upper = true;
                // Moves position past the numeral, so what remains is the suffix: for "iih7"
                // position ends at 2 and "h7" is left.
                ASSERT_TRUE (theory::readNumeral (chord, position, semitones, upper));

                if (bass.isNotEmpty())
                {
                    int bassPosition = 0;
                    EXPECT_TRUE (theory::readNumeral (bass, bassPosition, semitones, upper));
                    // A bass is a bare numeral, so reading it must use up the whole text.
                    EXPECT_EQ (bassPosition, bass.length());
                }

                if (token.containsChar (':'))
                {
                    // getDoubleValue gives 0 for text that is no number, so the lower limit also
                    // catches a mistyped length.
                    EXPECT_GT (token.fromFirstOccurrenceOf (":", false, false).getDoubleValue(), 0.125);
                }

                theory::Progression parsed;
                theory::parseProgression (parsed, token, 0, 0, 0);
                // One token must give exactly one slot, and slots[0] is read below.
                ASSERT_EQ (parsed.count, 1);

                if (position < chord.length())
                {
                    EXPECT_NE (parsed.slots[0].quality, 0) << "suffix " << chord.substring (position);
                }
            }
        }
    }
}

//==============================================================================
TEST_F (LibraryPresets, CombinedListWithoutPresetsFollowsTheCategoryOrder)
{
    const auto entries = library::buildEntries();
    ASSERT_EQ (entries.size(), 415u);

    const auto featured = categoryNamed ("Топ-5 хитов");
    ASSERT_EQ (featured, 38);

    // The featured items keep their table order and are not sorted by chord count, which is why
    // the ordering check further down leaves their category out.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (entries[(size_t) i].category, featured);
        EXPECT_EQ (entries[(size_t) i].item, i);
    }

    EXPECT_EQ (entries[5].category, 0);
    EXPECT_EQ (progressionOf (entries[5]), "I V vi IV");

    // Moods, then genres, each category whole; nothing is a preset.
    int lastKind = 0;
    int moods = 0;

    for (size_t i = 5; i < entries.size(); ++i)
    {
        const auto& category = library::categories()[(size_t) entries[i].category];
        EXPECT_FALSE (category.featured);
        // A kind that never decreases means no mood can follow a genre.
        EXPECT_GE ((int) category.kind, lastKind);
        lastKind = category.kind;
        moods += category.kind == 0 ? 1 : 0;
        // A default juce::File marks an entry that does not come from disk.
        EXPECT_TRUE (entries[i].file == juce::File());
    }

    EXPECT_EQ (moods, 270);

    // Within a category, fewer chords first and equal counts in table order.
    for (int c = 0; c < 41; ++c)
    {
        const auto list = entriesOf (entries, c);
        ASSERT_EQ (list.size(), library::categories()[(size_t) c].items.size());

        for (size_t i = 1; i < list.size() && c != featured; ++i)
        {
            const auto before = library::chordCount (itemOf (list[i - 1]));
            const auto after = library::chordCount (itemOf (list[i]));
            // The item index breaks ties, so the sort has to be stable with respect to the table.
            EXPECT_TRUE (before < after || (before == after && list[i - 1].item < list[i].item)) << c << " " << i;
        }
    }
}

TEST_F (LibraryPresets, ShortestItemsComeFirstAndLongestLast)
{
    const auto entries = library::buildEntries();

    // The expected texts are compared with the head and the tail of the category's list. Chords
    // are counted, not their lengths: "i9:4 bii9:2 i9:2" has three and comes first, while the last
    // jazz item has seventeen although two of them are short.
    struct Case { const char* category; std::vector<const char*> first, last; };
    const Case cases[] = {
        { "Мечтательные · Dreamy", { "Imaj7 IVmaj7", "Imaj7 IImaj7" },
          { "Imaj7 IVmaj7 vi7 V7sus4 Imaj7 IVmaj7 ii7 V7sus4", "Imaj9 IImaj7 Imaj9 IImaj7 vi9 IVmaj9 iii7 V7sus4" } },
        { "Джазовые стандарты", { "i9:4 bii9:2 i9:2" },
          { "i7 i7 iv7 iv7 iih7 V7 i7 i7 biii7 bVI7 bIImaj7 bIImaj7 iih7 V7 i7 iih7:0.5 V7:0.5" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (c.category));
        const auto index = categoryNamed (c.category);
        ASSERT_GE (index, 0);

        const auto list = entriesOf (entries, index);
        ASSERT_GE (list.size(), c.first.size() + c.last.size());

        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ (progressionOf (list[i]), c.first[i]);

        for (size_t i = 0; i < c.last.size(); ++i)
            EXPECT_EQ (progressionOf (list[list.size() - c.last.size() + i]), c.last[i]);
    }
}

TEST_F (LibraryPresets, PresetFilesFollowTheItemsInNaturalOrder)
{
    const auto folder = presets::presetsFolder();
    // Natural order compares digits by value and ignores case, giving a9, a10, B; a plain
    // character sort would give B, a10, a9.
    writeFile (folder.getChildFile ("B.vstpreset"));
    writeFile (folder.getChildFile ("a10.vstpreset"));
    writeFile (folder.getChildFile ("a9.vstpreset"));
    // From here on come things the list must leave out: other extensions, a file in a subfolder,
    // and a directory whose name ends like a preset.
    writeFile (folder.getChildFile ("notes.txt"));
    writeFile (folder.getChildFile ("old.aupreset"));
    writeFile (folder.getChildFile ("sub").getChildFile ("inner.vstpreset"));
    ASSERT_TRUE (folder.getChildFile ("x.vstpreset").createDirectory().wasOk());

    juce::Array<juce::File> files;
    library::userPresetFiles (files);

    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());

    EXPECT_EQ (names.joinIntoString ("|"), "a9.vstpreset|a10.vstpreset|B.vstpreset");

    const auto entries = library::buildEntries();
    ASSERT_EQ (entries.size(), 418u);

    for (int i = 0; i < 3; ++i)
    {
        // Presets come after the 415 built-in items, so the three files sit at 415 to 417 in the
        // order of userPresetFiles.
        const auto& entry = entries[415 + (size_t) i];
        EXPECT_EQ (entry.category, -1);
        EXPECT_EQ (entry.item, -1);
        EXPECT_EQ (entry.file, files[i]);
    }
}

TEST_F (LibraryPresets, MissingPresetsFolderAddsNoEntries)
{
    ASSERT_FALSE (presets::presetsFolder().exists());

    // The array starts with an entry to show that userPresetFiles clears it even if there is no
    // folder to search.
    juce::Array<juce::File> files { juce::File ("/stale") };
    library::userPresetFiles (files);
    EXPECT_TRUE (files.isEmpty());
    EXPECT_EQ (library::buildEntries().size(), 415u);
}
