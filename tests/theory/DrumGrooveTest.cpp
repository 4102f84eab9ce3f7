/*
 * Pins the built-in drum groove table and the functions that read it: lookup by name, selection by
 * a choice number, lanes switched by a level, steps read from pattern strings, swing, and
 * replacement when the meter does not fit. Tests reach a groove through grooveNamed, which indexes
 * drumGrooves() with the result of findGroove, so a misspelt name gives groove 0 instead of an
 * error. Groove order, lane order and pattern texts are compared literally, so an edit of the
 * table has to be matched here.
 */
#include <theory/theory.h>

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace
{
    // The names are Cyrillic in part, and the plain const char* constructor of juce::String
    // expects ASCII, so texts go through fromUTF8.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // Returns a reference into the table itself, not a copy, because the meter test compares
    // addresses of grooves.
    const styles::Groove& grooveNamed (const char* utf8Name)
    {
        return styles::drumGrooves()[(size_t) styles::findGroove (juce::CharPointer_UTF8 (utf8Name))];
    }
}

TEST (DrumGrooves, HoldTwentyEightGroovesWithTheirLanes)
{
    const auto& grooves = styles::drumGrooves();
    // Has to stop the test on failure: the loop below indexes laneCounts by groove, and a longer
    // table would read past its 28 values.
    ASSERT_EQ (grooves.size(), 28u);

    const size_t laneCounts[] = { 7, 5, 6, 6, 5, 6, 6, 5, 4, 6, 8, 7, 6, 5, 4, 5, 4, 4, 4, 3, 4, 4, 3, 5, 6, 7, 6, 7 };
    size_t total = 0;

    for (size_t i = 0; i < grooves.size(); ++i)
    {
        SCOPED_TRACE (utf8 (grooves[i].name));
        EXPECT_EQ (grooves[i].lanes.size(), laneCounts[i]);
        total += grooves[i].lanes.size();
    }

    EXPECT_EQ (total, 148u);
    EXPECT_EQ (utf8 (grooves.front().name), utf8 ("Поп"));
    EXPECT_EQ (utf8 (grooves.back().name), "IDM");
}

TEST (DrumGrooves, LanesHoldWholeBarsOfValidSteps)
{
    std::vector<juce::String> twoBarGrooves;

    for (const auto& groove : styles::drumGrooves())
    {
        SCOPED_TRACE (utf8 (groove.name));
        auto bars = 0;

        for (const auto& lane : groove.lanes)
        {
            const auto length = (int) std::strlen (lane.pattern);
            EXPECT_EQ (length % groove.stepsPerBar, 0) << lane.pattern;
            // strspn gives the length of the leading run of accepted characters, so it equals the
            // full length only if no other character occurs.
            EXPECT_EQ (std::strspn (lane.pattern, "Xxogrt."), (size_t) length) << lane.pattern;
            EXPECT_GE (lane.piece, 0);
            EXPECT_LT (lane.piece, 17);
            // The upper bound is exclusive when a lane is played, so equal bounds would make a
            // lane that never sounds.
            EXPECT_LT (lane.low, lane.high);
            // The longest lane decides, so one-bar lanes may sit beside a two-bar one: 32
            // characters at 16 steps per bar count as 2.
            bars = std::max (bars, length / groove.stepsPerBar);
        }

        if (bars == 2)
            twoBarGrooves.push_back (utf8 (groove.name));
    }

    EXPECT_EQ (twoBarGrooves, (std::vector<juce::String> { utf8 ("Брейкбит"), utf8 ("Лоу-фай"), utf8 ("Босса-нова"), "IDM" }));
}

TEST (DrumGrooves, EngineKeysFindTheirGrooves)
{
    const char* keys[] = { "6/8", "Вальс", "Джаз-вальс", "Лоу-фай", "Хаус", "Фанк", "Рок", "Босса-нова", "Самба",
                           "Реггетон", "Регги (one drop)", "Джаз-свинг", "Кантри", "Шаффл / блюз", "Баллада", "Поп" };

    for (const auto* key : keys)
    {
        SCOPED_TRACE (utf8 (key));
        // Comparing the name exposes the fallback: a key that was not found would come back as
        // "Поп".
        EXPECT_STREQ (grooveNamed (key).name, key);
    }

    EXPECT_EQ (styles::findGroove (juce::CharPointer_UTF8 ("Поп")), 0);
    EXPECT_EQ (styles::findGroove (juce::CharPointer_UTF8 ("Рок")), 2);
    EXPECT_EQ (styles::findGroove ("IDM"), 27);
}

TEST (DrumGrooves, UnknownNameGivesPop)
{
    EXPECT_EQ (styles::findGroove ("Polka"), 0);
    EXPECT_EQ (styles::findGroove (""), 0);
    EXPECT_EQ (styles::findGroove (juce::CharPointer_UTF8 ("поп")), 0);
    // Shows that matching respects case: ignoring it would give 27 here.
    EXPECT_EQ (styles::findGroove ("idm"), 0);
}

TEST (DrumGrooves, DrumStyleChoiceFollowsStyleOrPicksAClampedGroove)
{
    // Choices from 1 map to groove choice - 1, capped at the last index, so 28 and 29 both give
    // 27. Zero and below give -1, which is no index and must be handled before the table is
    // accessed.
    const std::pair<int, int> cases[] = { { 0, -1 }, { -5, -1 }, { 1, 0 }, { 2, 1 }, { 28, 27 }, { 29, 27 }, { 1000, 27 } };

    for (const auto& [choice, groove] : cases)
    {
        SCOPED_TRACE (choice);
        EXPECT_EQ (styles::grooveForChoice (choice), groove);
    }

    EXPECT_STREQ (styles::drumGrooves()[(size_t) styles::grooveForChoice (40)].name, "IDM");
}

TEST (DrumGrooves, LanePlaysFromItsLowUpToButNotAtItsHigh)
{
    const auto& trap = grooveNamed ("Трэп");
    // The two hat lanes take turns: the plain one stops at 0.5, exactly where the busy one starts,
    // so a level never sounds both or neither around that point. The patterns are asserted first
    // because the lanes are picked by position.
    const auto& plainHats = trap.lanes[4];
    const auto& busyHats = trap.lanes[5];
    ASSERT_STREQ (plainHats.pattern, "XxxxXxxxXxxxXxxx");
    ASSERT_STREQ (busyHats.pattern, "XxxxXxxxXxxxXrtx");

    EXPECT_TRUE (styles::lanePlays (plainHats, 0.0f));
    EXPECT_TRUE (styles::lanePlays (plainHats, 0.49f));
    EXPECT_FALSE (styles::lanePlays (plainHats, 0.5f));
    EXPECT_TRUE (styles::lanePlays (busyHats, 0.5f));
    EXPECT_TRUE (styles::lanePlays (busyHats, 1.0f));
    EXPECT_FALSE (styles::lanePlays (busyHats, 0.49f));

    const auto& pop = grooveNamed ("Поп");
    EXPECT_TRUE (styles::lanePlays (pop.lanes[1], 0.45f));
    EXPECT_FALSE (styles::lanePlays (pop.lanes[1], 0.44f));
}

TEST (DrumGrooves, TwoBarPatternsAlternateBarByBar)
{
    const auto& breakbeat = grooveNamed ("Брейкбит");
    const auto& kick = breakbeat.lanes[0];
    ASSERT_STREQ (kick.pattern, "X.x.......xx......x.......x.....");

    // The bar wraps around the two-bar pattern, also below zero: bar -1 reads the second half, so
    // step 2 is character 16 + 2 = 18, an 'x'. The step does not wrap: 16 and -1 are rests instead
    // of spilling into the neighbouring bar.
    const struct { int bar, step; char expected; } cases[] = {
        { 0, 0, 'X' }, { 0, 11, 'x' }, { 1, 0, '.' }, { 1, 2, 'x' }, { 1, 11, '.' },
        { 2, 0, 'X' }, { 3, 10, 'x' }, { -1, 0, '.' }, { -1, 2, 'x' }, { -2, 0, 'X' },
        { 0, 16, '.' }, { 0, -1, '.' },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + ":" + juce::String (c.step));
        EXPECT_EQ (styles::laneStep (breakbeat, kick, c.bar, c.step), c.expected);
    }

    const auto& pop = grooveNamed ("Поп");
    EXPECT_EQ (styles::laneStep (pop, pop.lanes[0], 0, 0), 'X');
    EXPECT_EQ (styles::laneStep (pop, pop.lanes[0], 1, 0), 'X');
    EXPECT_EQ (styles::laneStep (pop, pop.lanes[0], -7, 8), 'x');
}

TEST (DrumGrooves, StepCharactersGiveTheirLevelsAndHits)
{
    // 'r' and 't' are as loud as 'x' but split the step into three and two hits.
    const struct { char c; float level; int hits; } cases[] = {
        { 'X', 1.0f, 1 }, { 'x', 0.72f, 1 }, { 'o', 0.5f, 1 }, { 'g', 0.3f, 1 }, { 'r', 0.72f, 3 }, { 't', 0.72f, 2 },
        { '.', 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.c);
        EXPECT_FLOAT_EQ (styles::hitLevel (c.c, 0.5f), c.level);
        EXPECT_EQ (styles::hitsInStep (c.c), c.hits);
    }

    // Only 'g' is shown to depend on the second argument: it is silent below 0.2 and has its fixed
    // level from there on, while 'x' sounds even at 0.
    EXPECT_FLOAT_EQ (styles::hitLevel ('g', 0.19f), 0.0f);
    EXPECT_FLOAT_EQ (styles::hitLevel ('g', 0.2f), 0.3f);
    EXPECT_FLOAT_EQ (styles::hitLevel ('x', 0.0f), 0.72f);
}

TEST (DrumGrooves, SwingDependsOnGridAndFlag)
{
    // The first two grooves ignore the parameter. "Boom bap" has a floor of 0.55, so 0.2 is raised
    // to it while 0.8 passes unchanged; the others take the parameter as it is.
    const struct { const char* name; float parameter; float swing; } cases[] = {
        { "Шаффл / блюз", 1.0f, 0.0f },
        { "Джаз-свинг", 1.0f, 0.0f },
        { "Вальс", 0.3f, 0.3f },
        { "Джаз-вальс", 0.7f, 0.7f },
        { "Boom bap", 0.2f, 0.55f },
        { "Boom bap", 0.8f, 0.8f },
        { "Поп", 0.3f, 0.3f },
        { "Поп", 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (utf8 (c.name));
        EXPECT_FLOAT_EQ (styles::grooveSwing (grooveNamed (c.name), c.parameter), c.swing);
    }
}

TEST (DrumGrooves, GroovesThatDoNotFitTheMeterAreReplaced)
{
    const auto& defaults = styles::defaultGrooves();

    // Bar and beat must both fit: a bar of 3.0 keeps "Вальс" with beat 1.0 but gives "6/8" with
    // beat 1.5. Meters without a named groove take an entry of defaultGrooves(), and entry 0
    // serves the odd ones, such as 4.0 with beat 1.5.
    const struct { const char* chosen; double bar, beat; const styles::Groove* played; } cases[] = {
        { "Поп", 4.0, 1.0, &grooveNamed ("Поп") },
        { "Вальс", 3.0, 1.0, &grooveNamed ("Вальс") },
        { "6/8", 3.0, 1.5, &grooveNamed ("6/8") },
        { "Поп", 3.0, 1.0, &grooveNamed ("Вальс") },
        { "6/8", 3.0, 1.0, &grooveNamed ("Вальс") },
        { "Поп", 3.0, 1.5, &grooveNamed ("6/8") },
        { "Вальс", 3.0, 1.5, &grooveNamed ("6/8") },
        { "Поп", 2.0, 1.0, &defaults[2]->groove },
        { "Поп", 5.0, 1.0, &defaults[3]->groove },
        { "Поп", 6.0, 1.5, &defaults[5]->groove },
        { "Поп", 3.5, 0.5, &defaults[0]->groove },
        { "Вальс", 3.5, 0.5, &defaults[0]->groove },
        { "Поп", 4.0, 1.5, &defaults[0]->groove },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (utf8 (c.chosen) + " in " + juce::String (c.bar) + "/" + juce::String (c.beat));
        // Compares addresses, so a copy with equal contents would not pass.
        EXPECT_EQ (&styles::grooveForMeter (grooveNamed (c.chosen), c.bar, c.beat), c.played);
    }
}
