#include "ChoiceLists.h"

#include "NeighbourStandIns.h"

#include <engine/BassRhythms.h>
#include <theory/theory.h>

namespace
{
    juce::StringArray localiseAll (std::initializer_list<const char*> sources)
    {
        juce::StringArray texts;
        for (auto* source : sources)
            texts.add (standin::localise (source));

        return texts;
    }

    juce::StringArray withFirst (const char* firstSource, juce::StringArray rows)
    {
        rows.insert (0, standin::localise (firstSource));
        return rows;
    }

    juce::StringArray modeTexts()
    {
        juce::StringArray texts;
        for (const auto& name : theory::modeNames())
            texts.add (standin::localise (name.toRawUTF8()));

        return texts;
    }
}

juce::StringArray timeSignatureNames()
{
    juce::StringArray names (standin::localise ("Авто (из DAW)"));
    for (const auto& meter : standin::timeSignatureRows())
        names.add (meter);

    return names;
}

juce::StringArray liveInputModeNames()
{
    return localiseAll ({ "Выкл (как есть)", "По ладу", "Только ноты аккорда",
                          "Белые клавиши → лад", "Белые клавиши → аккорд" });
}

juce::StringArray soundNames()
{
    juce::StringArray names;
    for (const auto& source : standin::instrumentNames())
        names.add (standin::localise (source.toRawUTF8()));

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
        switch (list)
        {
            case Choices::keys:
                return { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
            case Choices::modes:          return modeTexts();
            case Choices::styles:         return standin::styleNames();
            case Choices::octaves:        return { "-2", "-1", "0", "+1", "+2" };
            case Choices::timeSignatures: return timeSignatureNames();
            case Choices::liveInputModes: return liveInputModeNames();
            case Choices::sounds:         return soundNames();
            case Choices::bassSounds:     return withFirst ("Как у аккордов", soundNames());
            case Choices::bassRhythms:    return withFirst ("Как в стиле", bass::rhythmNames());
            case Choices::melodyRhythms:  return melodyRhythmNames();
            case Choices::voicings:       return voicingNames();
            case Choices::drumKits:       return standin::kitNames();
            case Choices::drumStyles:     return withFirst ("Как в стиле", standin::grooveNames());
            case Choices::midiOutModes:   return localiseAll ({ "Выкл", "MIDI и звук", "Только MIDI" });
            case Choices::none:           break;
        }

        return {};
    }
}
