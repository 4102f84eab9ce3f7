/*
 * Builds the chord lists that OutsideView draws and hands out, three groups and six bridges.
 * Entries hold a root in semitones above the tonic and a quality row, so most are fixed tables
 * picked by whether the mode is minor. The secondary dominants are instead worked out from the
 * mode's scale.
 */
#include "OutsideView.h"

#include <engine/engine.h>

namespace
{
    using Item = OutsideView::Item;

    // juce::String expects plain ASCII from a bare const char*, so labels holding ø or ° must pass
    // through here.
    juce::String text (const char* utf8)    { return juce::String::fromUTF8 (utf8); }

    std::vector<Item> borrowedChords (bool minor)
    {
        if (minor)
            return { { "IV", 5, 0 }, { "V7", 7, 7 }, { "ii", 2, 1 }, { text ("viø7"), 9, 9 },
                     { "I", 0, 0 }, { "III+", 3, 3 }, { text ("vii°7"), 11, 10 } };
        return { { "iv", 5, 1 }, { text ("iiø7"), 2, 9 }, { "bIII", 3, 0 }, { "v", 7, 1 },
                 { "bVI", 8, 0 }, { "bVII", 10, 0 }, { "i", 0, 1 } };
    }

    std::vector<Item> specialColours (bool minor)
    {
        std::vector<Item> items { { "bII", 1, 0 }, { "bII7", 1, 7 }, { text ("#iv°7"), 6, 10 }, { "bVI7", 8, 7 } };
        if (minor)
        {
            items.push_back ({ "V7b9", 7, 13 });
            items.push_back ({ "i(maj7)", 0, 17 });
        }
        else
        {
            items.push_back ({ "I+", 0, 3 });
            items.push_back ({ "IV7", 5, 7 });
        }
        return items;
    }

    OutsideView::Bridge bridge (const char* name, Item a, Item b, Item c)
    {
        return { name, { a, b, c } };
    }
}

OutsideView::Groups OutsideView::groupsFor (int key, int mode)
{
    const auto& m = theory::modeAt (mode);
    const auto& s = m.scale;
    Groups groups;

    for (int i = 1; i < 7; ++i)
    {
        const auto u = s[i];
        // Intervals that run past the seventh degree wrap into the next octave: in major, index 5
        // has u = 9, so its third is 0 - 9 + 12 = 3 and its fifth 4 - 9 + 12 = 7.
        const auto third = s[(i + 2) % 7] - u + (i + 2 > 6 ? 12 : 0);
        const auto fifth = s[(i + 4) % 7] - u + (i + 4 > 6 ? 12 : 0);
        // Suspended shapes and diminished triads get no dominant; in major this drops index 6,
        // whose intervals are 3 and 6.
        if (third == 2 || third == 5 || (third == 3 && fifth == 6))
            continue;

        theory::Chord triad;
        triad.root = ((key + u) % 12 + 12) % 12;
        triad.count = 3;
        triad.intervals[1] = third;
        triad.intervals[2] = fifth;
        // The root is left unreduced: for u = 9 it is 16, which itemSlot and itemChord fold to 4.
        groups[0].push_back ({ "V7/" + theory::romanNumeral (triad, i), u + 7, 7 });
    }

    groups[1] = borrowedChords (m.isMinor);
    groups[2] = specialColours (m.isMinor);
    return groups;
}

std::vector<OutsideView::Bridge> OutsideView::bridgesFor (int mode)
{
    // In both tables the middle chord's root lies 7 semitones above the last one, the new tonic:
    // 10 is 3 + 7.
    if (theory::modeAt (mode).isMinor)
        return { bridge ("В параллельный мажор (III)", { "", 5, 8 }, { "", 10, 7 }, { "", 3, 6 }),
                 bridge ("В доминанту (v)", { "", 9, 9 }, { "", 2, 7 }, { "", 7, 1 }),
                 bridge ("В субдоминанту (iv)", { "", 0, 1 }, { "", 0, 7 }, { "", 5, 1 }),
                 bridge ("В одноимённый мажор (I)", { "", 2, 8 }, { "", 7, 7 }, { "", 0, 0 }),
                 bridge ("На полтона вверх", { "", 7, 1 }, { "", 8, 7 }, { "", 1, 1 }),
                 bridge ("На тон вверх", { "", 8, 0 }, { "", 9, 7 }, { "", 2, 1 }) };
    return { bridge ("В доминанту (V)", { "", 9, 8 }, { "", 2, 7 }, { "", 7, 6 }),
             bridge ("В субдоминанту (IV)", { "", 7, 8 }, { "", 0, 7 }, { "", 5, 6 }),
             bridge ("В параллельный минор (vi)", { "", 11, 9 }, { "", 4, 7 }, { "", 9, 1 }),
             bridge ("В одноимённый минор (i)", { "", 2, 9 }, { "", 7, 13 }, { "", 0, 1 }),
             bridge ("На полтона вверх", { "", 7, 0 }, { "", 8, 7 }, { "", 1, 0 }),
             bridge ("На тон вверх", { "", 5, 0 }, { "", 9, 7 }, { "", 2, 0 }) };
}
