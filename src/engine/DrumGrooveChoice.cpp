/*
 * Picks the drum groove from the player's choice, the style's name and the meter. styleGroovesFor
 * turns a name into one groove index per meter family, and grooveIn selects among them by bar and
 * beat length. grooveToPlay uses these only when no groove is chosen outright, reading a cached
 * table for built-in styles and the name rules for others, and passes the result through the final
 * fit to the meter.
 */
#include "DrumGrooveChoice.h"

#include <cmath>
#include <functional>

namespace drums
{
    namespace
    {
        constexpr double meterTolerance = 1.0e-6;

        /** One style-name rule: any of its words in the name picks the groove. */
        struct NameRule
        {
            const char* words[4];
            const char* groove;     // UTF-8 groove name
        };

        // In the order they are tried; the first match wins.
        constexpr NameRule nameRules[] = {
            { { "Lo-fi" }, "Лоу-фай" },
            { { "House", "Dance" }, "Хаус" },
            { { "Funk" }, "Фанк" },
            { { "Rock" }, "Рок" },
            { { "Bossa" }, "Босса-нова" },
            { { "Samba", "Salsa", "Cumbia", "Merengue" }, "Самба" },
            { { "Reggaeton" }, "Реггетон" },
            { { "Reggae" }, "Регги (one drop)" },
            { { "Swing" }, "Джаз-свинг" },
            { { "Country" }, "Кантри" },
            { { "Boogie", "Ragtime" }, "Шаффл / блюз" },
            { { "Melodic", "Once", "Tango" }, "Баллада" },
        };

        int grooveNamed (const char* utf8Name) noexcept
        {
            return styles::findGroove (juce::StringRef (juce::CharPointer_UTF8 (utf8Name)));
        }

        // Rules with fewer than four words leave the remaining slots null, and those must not
        // reach the text search.
        bool contains (const juce::String& name, const char* word) noexcept
        {
            return word != nullptr && name.contains (juce::StringRef (word));
        }

        bool isTripleBar (double barLength) noexcept
        {
            return std::abs (barLength - 3.0) <= meterTolerance;
        }
    }

    StyleGrooves styleGroovesFor (const juce::String& name) noexcept
    {
        StyleGrooves grooves;

        grooves.compoundTriple = grooveNamed ("6/8");

        if (contains (name, "Flamenco") || contains (name, "Polyrhythm"))
            grooves.simpleTriple = grooves.compoundTriple;
        else
            grooves.simpleTriple = grooveNamed (contains (name, "Jazz") ? "Джаз-вальс" : "Вальс");

        grooves.otherBars = grooveNamed ("Поп");

        // Order matters where a name fits several rules: "Reggaeton" also contains "Reggae", so
        // the longer word is tried first, and "Funk Rock" gets the Funk groove.
        for (const auto& rule : nameRules)
        {
            auto matches = false;
            for (const auto* word : rule.words)
                matches = matches || contains (name, word);

            if (matches)
            {
                grooves.otherBars = grooveNamed (rule.groove);
                break;
            }
        }

        return grooves;
    }

    int grooveIn (const StyleGrooves& grooves, double barLength, double beatLength) noexcept
    {
        // Bars of 3/4 and 6/8 both last three quarter notes, so length alone cannot separate them
        // and the beat length decides below. A 12/8 bar lasts six and takes otherBars.
        if (! isTripleBar (barLength))
            return grooves.otherBars;

        return styles::isCompoundMeter (beatLength) ? grooves.compoundTriple : grooves.simpleTriple;
    }

    int grooveForStyle (const juce::String& styleName, double barLength, double beatLength) noexcept
    {
        return grooveIn (styleGroovesFor (styleName), barLength, beatLength);
    }

    const std::vector<StyleGrooves>& builtInStyleGrooves()
    {
        // A static local is built once, even if threads race to the first call. That call
        // allocates, so it should happen before the audio thread needs the table.
        static const auto table = []
        {
            std::vector<StyleGrooves> grooves;
            for (const auto& style : styles::builtInStyles())
                grooves.push_back (styleGroovesFor (style.name));
            return grooves;
        }();

        return table;
    }

    const styles::Groove& grooveToPlay (int drumStyle, const styles::Style& style, double barLength,
                                        double beatLength) noexcept
    {
        const auto& grooves = styles::drumGrooves();
        auto index = styles::grooveForChoice (drumStyle);

        if (index < 0)
        {
            const auto& builtIn = styles::builtInStyles();
            const auto& table = builtInStyleGrooves();
            const std::less<const styles::Style*> before;
            // Tests by address whether style is an element of the catalogue, which makes the
            // subtraction below a valid index. std::less orders unrelated pointers reliably where
            // a plain < does not. A copy of a built-in style fails the test and is resolved by its
            // name instead.
            const auto isBuiltIn = ! before (&style, builtIn.data())
                                   && before (&style, builtIn.data() + juce::jmin (builtIn.size(), table.size()));

            // A user style is not in the table; its rules cost a few text searches, without allocating.
            index = isBuiltIn ? grooveIn (table[(size_t) (&style - builtIn.data())], barLength, beatLength)
                              : grooveForStyle (style.name, barLength, beatLength);
        }

        // A choice beyond the catalogue plays the last groove. The catalogue must not be empty,
        // since an element is read right after.
        index = juce::jlimit (0, (int) grooves.size() - 1, index);
        return styles::grooveForMeter (grooves[(size_t) index], barLength, beatLength);
    }
}
