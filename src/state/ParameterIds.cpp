#include "ParameterIds.h"

namespace ParameterIds
{
    namespace
    {
        struct Row
        {
            const char* id;
            Kind kind;
            Choices choices;
            int minimum;
            int maximum;
            float defaultValue;
            const char* sourceName;
        };

        // Rows 1..45 of the layout; the eight per-part rows and "dawBars" follow them.
        const Row leadingRows[] = {
            { key,            Kind::choice,  Choices::keys,           0, 0,      0.0f,  "Тональность" },
            { mode,           Kind::choice,  Choices::modes,          0, 0,      0.0f,  "Лад" },
            { style,          Kind::choice,  Choices::styles,         0, 0,      9.0f,  "Стиль" },
            { octave,         Kind::choice,  Choices::octaves,        0, 0,      2.0f,  "Октава" },
            { timeSig,        Kind::choice,  Choices::timeSignatures, 0, 0,      0.0f,  "Размер" },
            { velocity,       Kind::integer, Choices::none,           0, 127,    90.0f, "Громкость аккордов" },
            { bassVelocity,   Kind::integer, Choices::none,           0, 127,    90.0f, "Громкость баса" },
            { melody,         Kind::choice,  Choices::liveInputModes, 0, 0,      1.0f,  "Мелодия" },
            { voiceLead,      Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Плавное голосоведение" },
            { sync,           Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Играть с транспортом DAW" },
            { chordsOn,       Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Цепочка звучит" },
            { chordSound,     Kind::choice,  Choices::sounds,         0, 0,      0.0f,  "Звук аккордов" },
            { melodySound,    Kind::choice,  Choices::sounds,         0, 0,      2.0f,  "Звук мелодии" },
            { bassSound,      Kind::choice,  Choices::bassSounds,     0, 0,      0.0f,  "Звук баса" },
            { bassStyle,      Kind::choice,  Choices::bassRhythms,    0, 0,      0.0f,  "Рисунок баса" },
            { recordChords,   Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Записывать аккорды в DAW" },
            { recordMelody,   Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Записывать мелодию в DAW" },
            { autoMelody,     Kind::toggle,  Choices::none,           0, 1,      0.0f,  "Сочинять мелодию" },
            { tempo,          Kind::integer, Choices::none,           40, 240,   120.0f, "Темп (без DAW)" },
            { melIntensity,   Kind::level,   Choices::none,           0, 1,      0.5f,  "Интенсивность" },
            { melComplexity,  Kind::level,   Choices::none,           0, 1,      0.35f, "Сложность" },
            { melSeed,        Kind::integer, Choices::none,           1, 100000, 1.0f,  "Вариант мелодии" },
            { melRhythm,      Kind::choice,  Choices::melodyRhythms,  0, 0,      0.0f,  "Ритм мелодии" },
            { voicing,        Kind::choice,  Choices::voicings,       0, 0,      0.0f,  "Расположение аккорда" },
            { underMelody,    Kind::toggle,  Choices::none,           0, 1,      0.0f,  "Аккорд под мелодией" },
            { drumsOn,        Kind::toggle,  Choices::none,           0, 1,      0.0f,  "Ударные" },
            { drumKit,        Kind::choice,  Choices::drumKits,       0, 0,      3.0f,  "Набор ударных" },
            { drumStyle,      Kind::choice,  Choices::drumStyles,     0, 0,      0.0f,  "Ритм ударных" },
            { drumComplexity, Kind::level,   Choices::none,           0, 1,      0.4f,  "Сложность ударных" },
            { drumVolume,     Kind::level,   Choices::none,           0, 1,      0.75f, "Громкость ударных" },
            { chordLo,        Kind::integer, Choices::none,           24, 108,   53.0f, "Аккорды: нижняя нота" },
            { chordHi,        Kind::integer, Choices::none,           24, 108,   77.0f, "Аккорды: верхняя нота" },
            { bassLo,         Kind::integer, Choices::none,           24, 108,   31.0f, "Бас: нижняя нота" },
            { bassHi,         Kind::integer, Choices::none,           24, 108,   55.0f, "Бас: верхняя нота" },
            { melLo,          Kind::integer, Choices::none,           24, 108,   55.0f, "Мелодия: нижняя нота" },
            { melHi,          Kind::integer, Choices::none,           24, 108,   84.0f, "Мелодия: верхняя нота" },
            { melodyVolume,   Kind::level,   Choices::none,           0, 1,      0.8f,  "Громкость мелодии" },
            { reverb,         Kind::level,   Choices::none,           0, 1,      0.25f, "Реверб" },
            { swing,          Kind::level,   Choices::none,           0, 1,      0.0f,  "Свинг" },
            { humanize,       Kind::level,   Choices::none,           0, 1,      0.0f,  "Живость (время)" },
            { midiOut,        Kind::choice,  Choices::midiOutModes,   0, 0,      0.0f,  "MIDI-выход" },
            { recordBass,     Kind::toggle,  Choices::none,           0, 1,      1.0f,  "Записывать бас в DAW" },
            { humanizeVel,    Kind::level,   Choices::none,           0, 1,      0.0f,  "Разброс силы" },
            { whiteChords,    Kind::toggle,  Choices::none,           0, 1,      0.0f,  "Аккорды на белых клавишах" },
            { whiteChordsAdd, Kind::toggle,  Choices::none,           0, 1,      0.0f,  "…и добавлять в цепочку" },
        };

        int versionHintOf (const char* id)
        {
            const juce::String name (id);
            return (name == style || name == chordSound || name == melodySound) ? 2 : 1;
        }

        Spec specOf (const Row& row)
        {
            return { row.id, row.kind, row.choices, row.minimum, row.maximum, row.defaultValue,
                     juce::String::fromUTF8 (row.sourceName), versionHintOf (row.id), -1 };
        }

        std::vector<Spec> buildAll()
        {
            std::vector<Spec> specs;
            specs.reserve ((size_t) numParameters);

            for (const auto& row : leadingRows)
                specs.push_back (specOf (row));

            for (int part = 0; part < numParts; ++part)
            {
                specs.push_back ({ midiOutId (part), Kind::toggle, Choices::none, 0, 1, 1.0f, {}, 1, part });
                specs.push_back ({ midiChannelId (part), Kind::integer, Choices::none, 1, 16,
                                   (float) partDefaultChannels[part], {}, 1, part });
            }

            specs.push_back (specOf ({ dawBars, Kind::toggle, Choices::none, 0, 1, 1.0f, "Цепочка по тактам проекта" }));

            jassert ((int) specs.size() == numParameters);
            return specs;
        }
    }

    juce::String midiOutId (int part)
    {
        return juce::String (midiOut) + partWords[juce::jlimit (0, numParts - 1, part)];
    }

    juce::String midiChannelId (int part)
    {
        return juce::String ("midiCh") + partWords[juce::jlimit (0, numParts - 1, part)];
    }

    const std::vector<Spec>& all()
    {
        static const std::vector<Spec> specs = buildAll();
        return specs;
    }

    int indexOf (const juce::String& id)
    {
        const auto& specs = all();
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].id == id)
                return (int) i;

        return -1;
    }
}
