/*
 * Checks the built-in style table, the conversion of a float parameter to a table index, and the
 * source that chooses between a built-in and a user style. The catalogue tests look styles up by
 * name or by predicate and compare flags, meters and compiled layers with fixed values.
 * StyleSource follows the live parameter until a user style pointer is installed, and goes back to
 * it when the pointer is cleared. The last test has two threads fetch the style and groove tables
 * at once and compares what each saw.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace
{
    // The reference points into the shared table, so it outlives the call. An unknown name throws,
    // which fails the calling test at once without a null to check for.
    const styles::Style& styleNamed (const char* name)
    {
        for (const auto& style : styles::builtInStyles())
            if (style.name == name)
                return style;

        throw std::runtime_error (std::string ("no style ") + name);
    }

    // Collecting names into a set makes the comparison independent of table order, and a mismatch
    // prints the names involved.
    std::set<juce::String> namesWhere (const std::function<bool (const styles::Style&)>& wanted)
    {
        std::set<juce::String> names;

        for (const auto& style : styles::builtInStyles())
            if (wanted (style))
                names.insert (style.name);

        return names;
    }
}

TEST (StyleCatalogue, HoldsSixtyTwoStylesInIndexOrder)
{
    const auto& styles = styles::builtInStyles();
    ASSERT_EQ (styles.size(), 62u);
    EXPECT_EQ (styles[0].name, "Once");
    EXPECT_EQ (styles[9].name, "Dance 1");
    EXPECT_EQ (styles[61].name, "House Piano");
    // Two calls must return the same object, because other code keeps pointers into the table.
    EXPECT_EQ (&styles, &styles::builtInStyles());
}

TEST (StyleCatalogue, CategoriesAreAdjacentRunsInOrder)
{
    // The counts add up to the 62 styles. The first two make 9, which is why style 9 is the first
    // of the third group.
    const std::vector<std::pair<juce::String, int>> expected {
        { juce::String::fromUTF8 ("Базовые"), 5 },
        { juce::String::fromUTF8 ("Поп"), 4 },
        { juce::String::fromUTF8 ("Дэнс"), 2 },
        { juce::String::fromUTF8 ("Рок"), 4 },
        { juce::String::fromUTF8 ("Свинг и джаз"), 4 },
        { juce::String::fromUTF8 ("Латина и регги"), 13 },
        { juce::String::fromUTF8 ("Ретро"), 9 },
        { juce::String::fromUTF8 ("Гитара и переборы"), 4 },
        { juce::String::fromUTF8 ("Мелодичные"), 8 },
        { juce::String::fromUTF8 ("Модуляция"), 3 },
        { juce::String::fromUTF8 ("Хаус"), 6 },
    };

    std::vector<std::pair<juce::String, int>> runs;

    for (const auto& style : styles::builtInStyles())
    {
        EXPECT_EQ (juce::String::fromUTF8 (style.categoryText), style.category);

        // A new run starts whenever the category changes, so a category split in two would appear
        // twice and break the comparison, even with the right total.
        if (runs.empty() || runs.back().first != style.category)
            runs.emplace_back (style.category, 0);

        ++runs.back().second;
    }

    EXPECT_EQ (runs, expected);
}

TEST (StyleCatalogue, StyleWideFlagsMatchTheirStyles)
{
    using Names = std::set<juce::String>;

    EXPECT_EQ (namesWhere ([] (auto& s) { return s.swung; }),
               (Names { "Pop 1", "Swing 1", "Swing 2", "Jazz Waltz", "Reggae", "Country 1", "Country 2", "Boogie",
                        "Funk 1", "Funk 2", "Funk 3", "Funk 4", "Funk 5", "Lo-fi House", "Lo-fi House 2" }));
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.beats == 3.0 && s.beatUnit == 1.5; }),
               (Names { "Flamenco 1", "Flamenco 2", "Polyrhythm" }));
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.beats == 3.0 && s.beatUnit == 1.0; }),
               (Names { "Waltz", "Jazz Waltz" }));
    // Any style that does not have three beats must have four with a beat unit of 1, so a new
    // meter has to be added to this test on purpose.
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.beats != 3.0 && (s.beats != 4.0 || s.beatUnit != 1.0); }), Names {});
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.lengthMode == 2; }), (Names { "Dance 1", "Country 1" }));
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.chordEnvelope; }), (Names { "Mod 1", "Mod 2", "Mod 3" }));
    EXPECT_EQ (namesWhere ([] (auto& s) { return s.gate != 1.0f; }), (Names { "Flamenco 1", "Flamenco 2" }));
    EXPECT_FLOAT_EQ (styleNamed ("Flamenco 1").gate, 0.3f);
}

TEST (StyleCatalogue, LayersAreCompiledForTheStylesMeter)
{
    const auto& pop4 = styleNamed ("Pop 4");
    // 64 steps of 0.25 beats make 16 beats, or four bars of 4/4.
    EXPECT_EQ (pop4.chords.steps.size(), 64u);
    EXPECT_DOUBLE_EQ (pop4.chords.stepBeats, 0.25);
    EXPECT_EQ (pop4.chords.voices, 3);
    EXPECT_EQ (pop4.chords.steps[0].notes.front().chordVariant, 1);

    const auto& once = styleNamed ("Once");
    EXPECT_TRUE (once.chords.once);
    EXPECT_TRUE (once.bass.once);

    const auto& pop1 = styleNamed ("Pop 1");
    EXPECT_EQ (pop1.chords.steps.size(), 1u);
    EXPECT_DOUBLE_EQ (pop1.chords.stepBeats, 1.0);

    // Both layers share a three-beat bar, cut into six chord steps of 0.5 and four bass steps of
    // 0.75, which gives the six against four.
    const auto& polyrhythm = styleNamed ("Polyrhythm");
    EXPECT_TRUE (polyrhythm.chords.descending);
    EXPECT_DOUBLE_EQ (polyrhythm.chords.stepBeats, 0.5);
    EXPECT_DOUBLE_EQ (polyrhythm.bass.stepBeats, 0.75);

    EXPECT_DOUBLE_EQ (styleNamed ("Waltz").chords.stepBeats, 1.0);
    EXPECT_DOUBLE_EQ (styleNamed ("Flamenco 3").chords.stepBeats, 0.125);
    EXPECT_EQ (styleNamed ("Mod 2").chords.stepVolumes, (std::vector<float> { 1.0f, 0.5f }));
    EXPECT_DOUBLE_EQ (styleNamed ("Mod 2").chords.stepBeats, 0.125);
}

TEST (StyleCatalogue, BossaNovaBassEndsWithTwoSemitonesDownThenOne)
{
    const auto& bass = styleNamed ("Bossa Nova 1").bass;
    // size() is unsigned, so with fewer than two steps the subtraction below would wrap to a huge
    // index.
    ASSERT_GE (bass.steps.size(), 2u);

    const auto& beforeLast = bass.steps[bass.steps.size() - 2];
    const auto& last = bass.steps.back();
    ASSERT_EQ (beforeLast.notes.size(), 1u);
    ASSERT_EQ (last.notes.size(), 1u);
    EXPECT_TRUE (beforeLast.push);
    EXPECT_EQ (beforeLast.notes[0].semitones, -2);
    EXPECT_EQ (last.notes[0].semitones, -1);
}

TEST (StyleCatalogue, EveryStyleHasSoundingLayers)
{
    for (const auto& style : styles::builtInStyles())
    {
        SCOPED_TRACE (style.name);

        // Pointers let one loop check both layers without copying them.
        for (const auto* layer : { &style.chords, &style.bass })
        {
            EXPECT_FALSE (layer->steps.empty());
            // The two lists are parallel: a step's length is found under the step's own index.
            EXPECT_EQ (layer->stepLengths.size(), layer->steps.size());
            EXPECT_GT (layer->stepBeats, 0.0);
            // A "once" layer is exempt because its voice count may be 0.
            EXPECT_TRUE (layer->once || layer->voices >= 3);
        }
    }
}

TEST (StyleIndex, ClampsEveryParameterValueIntoTheTable)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // Fractions are cut off, not rounded, so 61.7 gives 61. Values such as 3.0e9 and infinity do
    // not fit an int, and converting them first would be undefined, so the limits have to act on
    // the float. NaN fails every ordered comparison and must still end at 0, whatever its sign.
    const std::pair<float, int> cases[] = {
        { 0.0f, 0 },
        { 9.0f, 9 },
        { 9.99f, 9 },
        { 61.0f, 61 },
        { 61.7f, 61 },
        { 62.0f, 61 },
        { 100.0f, 61 },
        { 1000.0f, 61 },
        { 3.0e9f, 61 },
        { 1.0e30f, 61 },
        { inf, 61 },
        { -0.5f, 0 },
        { -3.0f, 0 },
        { -3.0e9f, 0 },
        { -inf, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { -std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& [value, index] : cases)
    {
        SCOPED_TRACE (value);
        const std::atomic<float> styleValue { value };
        EXPECT_EQ (styles::styleIndex (styleValue), index);
    }
}

TEST (StyleSource, InstalledUserStyleWinsUntilCleared)
{
    std::atomic<float> styleValue { 9.0f };
    // The source reads this atomic on each request, so later writes to styleValue show through it.
    // The atomic must outlive the source.
    styles::StyleSource source (styleValue);

    EXPECT_EQ (source.currentStyle(), &styles::builtInStyles()[9]);

    auto user = std::make_unique<styles::Style>();
    user->name = "User";
    // Taken before the move, which leaves the unique_ptr empty.
    const auto* userStyle = user.get();
    // The store owns the style while userStyle is a plain pointer to it, so the style goes into
    // the store before it is published.
    source.userStyleStore.push_back (std::move (user));
    source.userStyle.exchange (userStyle);

    EXPECT_EQ (source.currentStyle(), userStyle);
    // The parameter may move while a user style is installed. The new value has no effect yet, but
    // it decides the style once the pointer is cleared: 40, not the earlier 9.
    styleValue = 40.0f;
    EXPECT_EQ (source.currentStyle(), userStyle);

    source.userStyle.exchange (nullptr);
    EXPECT_EQ (source.currentStyle(), &styles::builtInStyles()[40]);
    styleValue = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (source.currentStyle(), &styles::builtInStyles()[0]);
}

TEST (Catalogues, TwoThreadsBuildingAtOnceGetTheSameCompleteTables)
{
    // Addresses are kept as void pointers because the tables have different types and are only
    // compared for identity. The counts show that a thread saw full tables, not just the right
    // address.
    struct Seen
    {
        const void* styles = nullptr;
        const void* grooves = nullptr;
        const void* defaults = nullptr;
        size_t styleCount = 0, grooveCount = 0, defaultCount = 0, lastStyleSteps = 0;
    };

    Seen seen[2];
    // Holds each thread until both have arrived, so that their calls overlap as closely as
    // possible.
    std::barrier start (2);

    auto look = [&] (Seen& s)
    {
        start.arrive_and_wait();
        const auto& builtIn = styles::builtInStyles();
        const auto& grooves = styles::drumGrooves();
        const auto& defaults = styles::defaultGrooves();
        // Each thread writes its own Seen, and the main thread reads them after both joins, so no
        // lock is needed. The step count reaches into the last style's compiled layer.
        s = { &builtIn, &grooves, &defaults, builtIn.size(), grooves.size(), defaults.size(),
              builtIn.back().chords.steps.size() };
    };

    // std::thread copies its arguments, so std::ref is needed for the results to land in the
    // array.
    std::thread first (look, std::ref (seen[0]));
    std::thread second (look, std::ref (seen[1]));
    first.join();
    second.join();

    for (const auto& s : seen)
    {
        EXPECT_EQ (s.styles, &styles::builtInStyles());
        EXPECT_EQ (s.grooves, &styles::drumGrooves());
        EXPECT_EQ (s.defaults, &styles::defaultGrooves());
        EXPECT_EQ (s.styleCount, 62u);
        EXPECT_EQ (s.grooveCount, 28u);
        EXPECT_EQ (s.defaultCount, 6u);
        EXPECT_EQ (s.lastStyleSteps, 8u);
    }
}
