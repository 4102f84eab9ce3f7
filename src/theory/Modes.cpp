/*
 * Holds the table of scales that the other theory code indexes by mode number, and lists its
 * names.
 */
#include "Modes.h"

namespace theory
{
    // Subtracting parentOffset from a tonic gives the parent major key: D Dorian has tonic 2 and
    // offset 2, so its parent is C.
    const Mode modes[numModes] = {
        { "Мажор (ионийский)",   { 0, 2, 4, 5, 7, 9, 11 }, 0,  false },
        { "Минор (эолийский)",   { 0, 2, 3, 5, 7, 8, 10 }, 9,  true },
        { "Дорийский",           { 0, 2, 3, 5, 7, 9, 10 }, 2,  true },
        { "Фригийский",          { 0, 1, 3, 5, 7, 8, 10 }, 4,  true },
        { "Лидийский",           { 0, 2, 4, 6, 7, 9, 11 }, 5,  false },
        { "Миксолидийский",      { 0, 2, 4, 5, 7, 9, 10 }, 7,  false },
        { "Локрийский",          { 0, 1, 3, 5, 6, 8, 10 }, 11, true },
        { "Гармонический минор", { 0, 2, 3, 5, 7, 8, 11 }, 9,  true },
        { "Мелодический минор",  { 0, 2, 3, 5, 7, 9, 11 }, 9,  true },
    };

    juce::StringArray modeNames()
    {
        juce::StringArray names;

        // The names contain Cyrillic letters, so they must be decoded as UTF-8.
        for (const auto& mode : modes)
            names.add (juce::String::fromUTF8 (mode.name));

        return names;
    }
}
