/*
 * Checks which drum groove is chosen for a style's name, a meter and a drum style setting.
 * drums::grooveForStyle turns name and meter into an index into styles::drumGrooves(), and
 * drums::grooveToPlay adds the setting and returns the groove itself. Tables of cases pin down the
 * order of the name rules and what replaces a groove that does not suit the meter.
 */
#include <engine/engine.h>

#include <gtest/gtest.h>

namespace
{
    const styles::Style& builtInStyle (const char* name)
    {
        for (const auto& style : styles::builtInStyles())
            if (style.name == name)
                return style;

        // ADD_FAILURE marks the test as failed but lets it run on, so a style still has to be
        // returned.
        ADD_FAILURE() << "no style " << name;
        return styles::builtInStyles().front();
    }

    // Groove names are UTF-8 with Cyrillic letters, which juce::String's plain constructor from
    // char* does not decode.
    juce::String nameOf (const styles::Groove& groove)
    {
        return juce::String::fromUTF8 (groove.name);
    }

    struct Meter
    {
        // Both in quarter notes: 6/8 has a bar of 3.0 and a dotted beat of 1.5.
        double barLength, beatLength;
    };

    // 3/4 and 6/8 have the same bar length, so the beat length alone tells them apart.
    constexpr Meter fourFour { 4.0, 1.0 }, threeFour { 3.0, 1.0 }, sixEight { 3.0, 1.5 }, fiveFour { 5.0, 1.0 },
                    twelveEight { 6.0, 1.5 };
}

TEST (DrumGrooveChoice, StyleNameRulesPickTheGroove)
{
    struct Case
    {
        const char* style;
        Meter meter;
        const char* groove;
    };

    // The meter can override the name: "Deep House" gives its own groove in 4/4 but the waltz in
    // 3/4. Names that match no special rule, such as "Straddle run", end at the pop groove in 4/4.
    const Case cases[] = {
        { "Deep House", fourFour, "Хаус" },
        { "Lo-fi House", fourFour, "Лоу-фай" },       // "Lo-fi" is tried before "House"
        { "Dance 1", fourFour, "Хаус" },
        { "Funk 3", fourFour, "Фанк" },
        { "Rock 2", fourFour, "Рок" },
        { "Bossa Nova 1", fourFour, "Босса-нова" },
        { "Cumbia", fourFour, "Самба" },
        { "Reggaeton", fourFour, "Реггетон" },        // before "Reggae"
        { "Reggae", fourFour, "Регги (one drop)" },
        { "Swing 1", fourFour, "Джаз-свинг" },
        { "Country 2", fourFour, "Кантри" },
        { "Ragtime", fourFour, "Шаффл / блюз" },
        { "Once", fourFour, "Баллада" },
        { "Tango", fourFour, "Баллада" },
        { "Pop 1", fourFour, "Поп" },
        { "Straddle run", fourFour, "Поп" },
        { "Jazz Waltz", threeFour, "Джаз-вальс" },
        { "Waltz", threeFour, "Вальс" },
        { "Deep House", threeFour, "Вальс" },
        { "Flamenco 1", sixEight, "6/8" },
        { "Polyrhythm", sixEight, "6/8" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto index = drums::grooveForStyle (c.style, c.meter.barLength, c.meter.beatLength);
        EXPECT_EQ (nameOf (styles::drumGrooves()[(size_t) index]), juce::String::fromUTF8 (c.groove));
        // A drum style of 0 leaves the choice to the style, so both functions must agree.
        EXPECT_EQ (nameOf (drums::grooveToPlay (0, builtInStyle (c.style), c.meter.barLength, c.meter.beatLength)),
                   juce::String::fromUTF8 (c.groove));
    }
}

TEST (DrumGrooveChoice, AnyStyleInSixEightPlaysSixEight)
{
    for (const auto& style : styles::builtInStyles())
    {
        SCOPED_TRACE (style.name);
        EXPECT_EQ (nameOf (drums::grooveToPlay (0, style, sixEight.barLength, sixEight.beatLength)), "6/8");
    }
}

TEST (DrumGrooveChoice, UserStyleFollowsTheSameRules)
{
    // Nothing but the name is filled in, so the name and the meter have to be enough for the
    // choice.
    styles::Style userStyle;
    userStyle.name = "My Deep House";
    EXPECT_EQ (nameOf (drums::grooveToPlay (0, userStyle, 4.0, 1.0)), juce::String::fromUTF8 ("Хаус"));

    userStyle.name = "Jazz at home";
    EXPECT_EQ (nameOf (drums::grooveToPlay (0, userStyle, 3.0, 1.0)), juce::String::fromUTF8 ("Джаз-вальс"));
}

TEST (DrumGrooveChoice, GrooveThatDoesNotSuitTheMeterIsReplaced)
{
    struct Case
    {
        // 0 follows the style; other values pick a groove, provided that it suits the meter.
        int drumStyle;
        const char* style;
        Meter meter;
        const char* groove;     // null: the meter's default groove
    };

    // Used to build a setting past the end of the list, last + 5, which has to fall back to the
    // last groove.
    const auto last = (int) styles::drumGrooves().size();

    const Case cases[] = {
        { 1, "Pop 1", fourFour, "Поп" },
        { 1, "Pop 1", threeFour, "Вальс" },
        { 1, "Pop 1", sixEight, "6/8" },
        { 0, "Flamenco 3", threeFour, "Вальс" },   // "6/8" is not played in simple time
        { 1, "Pop 1", fiveFour, nullptr },
        { 0, "Rock 1", twelveEight, nullptr },
        { last + 5, "Pop 1", fourFour, styles::drumGrooves().back().name },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.drumStyle << " " << c.style << " " << c.meter.barLength);
        const auto& groove = drums::grooveToPlay (c.drumStyle, builtInStyle (c.style), c.meter.barLength,
                                                  c.meter.beatLength);
        // The default is compared by address, so it has to be the very groove object that
        // defaultGrooveFor refers to, not one that looks alike.
        if (c.groove != nullptr)
            EXPECT_EQ (nameOf (groove), juce::String::fromUTF8 (c.groove));
        else
            EXPECT_EQ (&groove, &styles::defaultGrooveFor (c.meter.barLength, c.meter.beatLength).groove);
    }
}
