/*
 * Builds the text lists behind the choice parameters, with choiceTexts mapping a list tag to its
 * rows. Most texts pass through localise at the moment of the call, so the result follows the
 * language then in force, while keys, octaves and style names stay as written. A row's position is
 * the parameter's value, so inserting or reordering rows changes what a stored index selects.
 */
#include "ChoiceLists.h"

#include <localisation/localisation.h>
#include <sound/sound.h>
#include <theory/theory.h>

#include <array>

namespace
{
    juce::StringArray localiseAll (std::initializer_list<const char*> sources)
    {
        juce::StringArray texts;
        for (auto* source : sources)
            texts.add (localise (source));

        return texts;
    }

    // The list is taken by value, so the insertion works on a private copy. Every row moves up by
    // one: instrument row 0 becomes index 1 in the bass sound list.
    juce::StringArray withFirst (const char* firstSource, juce::StringArray rows)
    {
        rows.insert (0, localise (firstSource));
        return rows;
    }

    // Style names are not localised, because the layout finds its default style by comparing them
    // with a fixed name.
    juce::StringArray styleNames()
    {
        juce::StringArray names;
        for (const auto& style : styles::builtInStyles())
            names.add (style.name);

        return names;
    }

    juce::StringArray grooveNames()
    {
        juce::StringArray names;
        for (const auto& groove : styles::drumGrooves())
            names.add (localise (groove.name));

        return names;
    }

    juce::StringArray modeTexts()
    {
        juce::StringArray texts;
        for (const auto& name : theory::modeNames())
            texts.add (localise (name.toRawUTF8()));

        return texts;
    }
}

juce::StringArray timeSignatureNames()
{
    // Index 0 is the automatic choice, so meter n of the table sits at index n + 1.
    juce::StringArray names (localise ("Авто (из DAW)"));
    for (const auto& meter : theory::timeSignatures)
        names.add (meter.name);

    return names;
}

juce::StringArray liveInputModeNames()
{
    return localiseAll ({ "Выкл (как есть)", "По ладу", "Только ноты аккорда",
                          "Белые клавиши → лад", "Белые клавиши → аккорд" });
}

juce::StringArray soundNames()
{
    // The names are copied once; the table itself is never walked again for a list.
    static const auto sources = []
    {
        std::array<const char*, synth::instrumentCount> names {};
        for (size_t row = 0; row < names.size(); ++row)
            names[row] = synth::instruments[row].name;

        return names;
    }();

    // Only the source pointers are kept between calls. Keeping the localised texts would freeze
    // the list in the language of the first caller.
    juce::StringArray names;
    for (auto* source : sources)
        names.add (localise (source));

    return names;
}

juce::StringArray melodyRhythmNames()
{
    return localiseAll ({ "Авто", "Ровно", "Синкопы", "Триоли", "Пунктир", "Долгие ноты" });
}

juce::StringArray voicingNames()
{
    return localiseAll ({ "Тесное", "Широкое", "Без квинты", "Пустые квинты" });
}

namespace ParameterIds
{
    juce::StringArray choiceTexts (Choices list)
    {
        // Without a default label, a compiler can warn when a new list tag has no case here.
        switch (list)
        {
            case Choices::keys:
                // The index is the number of semitones above C, so "Eb" is 3 and "B" is 11.
                return { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
            case Choices::modes:          return modeTexts();
            case Choices::styles:         return styleNames();
            // The parameter table's default index of 2 lands on "0", no shift.
            case Choices::octaves:        return { "-2", "-1", "0", "+1", "+2" };
            case Choices::timeSignatures: return timeSignatureNames();
            case Choices::liveInputModes: return liveInputModeNames();
            case Choices::sounds:         return soundNames();
            case Choices::bassSounds:     return withFirst ("Как у аккордов", soundNames());
            case Choices::bassRhythms:    return withFirst ("Как в стиле", bass::rhythmNames());
            case Choices::melodyRhythms:  return melodyRhythmNames();
            case Choices::voicings:       return voicingNames();
            case Choices::drumKits:       return drums::kitNames();
            // Index 0 follows the style, so groove n of the table is chosen by n + 1.
            case Choices::drumStyles:     return withFirst ("Как в стиле", grooveNames());
            case Choices::midiOutModes:   return localiseAll ({ "Выкл", "MIDI и звук", "Только MIDI" });
            case Choices::none:           break;
        }

        return {};
    }
}
