#pragma once

#include "ui/notation/guitar/Guitar.h"

#include <string>

namespace shapetest
{
    /** A chord of a quality row on a root, with an optional bass pitch class. */
    inline theory::Chord chordOf (int root, int quality, int bass = -1)
    {
        auto chord = theory::qualityChord (root, quality);
        chord.bass = bass;
        return chord;
    }

    /** The frets of a shape as a diagram reads them: "x 3 2 0 1 0". */
    inline std::string fretsText (const guitar::Shape& shape)
    {
        std::string text;

        for (int s = 0; s < shape.strings; ++s)
        {
            if (s > 0)
                text += ' ';

            text += shape.frets[s] < 0 ? std::string ("x") : std::to_string (shape.frets[s]);
        }

        return text;
    }

    /** The barre as "fret:from-to", or "-" for none. */
    inline std::string barreText (const guitar::Shape& shape)
    {
        if (shape.barreFret <= 0)
            return "-";

        auto text = std::to_string (shape.barreFret);
        text += ':';
        text += std::to_string (shape.barreFrom);
        text += '-';
        text += std::to_string (shape.barreTo);
        return text;
    }
}
