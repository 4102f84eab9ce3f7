/*
 * Derives everything a diagram or lookup needs from plain frets and intervals. Six guitar frets
 * become a Shape whose diagram start and barre follow from the numbers alone, and a chord becomes
 * either a text key or a row of the quality table. Nothing is kept between calls.
 */
#include "Shape.h"

namespace guitar
{
    Shape notFoundShape (int strings)
    {
        Shape shape;
        shape.strings = strings;
        return shape;
    }

    Shape shapeFromFrets (const int (&frets)[6])
    {
        Shape shape;
        int lowest = 99, highest = 0;
        bool anyOpen = false;

        for (int s = 0; s < 6; ++s)
        {
            shape.frets[s] = frets[s];

            if (frets[s] >= 1 && frets[s] <= 98 && frets[s] < lowest)
                lowest = frets[s];

            if (frets[s] >= 1 && frets[s] > highest)
                highest = frets[s];

            anyOpen = anyOpen || frets[s] == 0;
        }

        // A shape within the first four frets is drawn from the nut, a higher one from its lowest
        // stopped fret. Frets -1 3 5 5 5 3 have highest 5 and lowest 3, so the diagram starts at 3
        // and the barre found below runs from string 1 to 5.
        shape.baseFret = highest < 5 ? 1 : lowest;

        if (! anyOpen)
        {
            int first = -1, last = -1, atLowest = 0;

            for (int s = 0; s < 6; ++s)
            {
                if (frets[s] == lowest)
                {
                    if (first < 0)
                        first = s;

                    last = s;
                    ++atLowest;
                }
            }

            // Two neighbouring strings at the lowest fret do not count as a barre.
            if (atLowest >= 2 && last - first >= 2)
            {
                shape.barreFret = lowest;
                shape.barreFrom = first;
                shape.barreTo = last;
            }
        }

        shape.found = true;
        shape.strings = 6;
        return shape;
    }

    bool sameFrets (const Shape& a, const Shape& b)
    {
        for (int s = 0; s < 6; ++s)
            if (a.frets[s] != b.frets[s])
                return false;

        return true;
    }

    std::string chordKey (const theory::Chord& chord)
    {
        std::string key = std::to_string (chord.root);
        key += ':';
        key += std::to_string (chord.bass);

        for (int i = 0; i < chord.count && i < 7; ++i)
        {
            key += ',';
            key += std::to_string (chord.intervals[i]);
        }

        return key;
    }

    int recogniseQuality (const theory::Chord& chord)
    {
        for (int row = 0; row < theory::numQualities; ++row)
        {
            const auto& quality = theory::qualities[row];

            // Without equal counts a triad would match the first three intervals of a longer row.
            if (quality.count != chord.count)
                continue;

            bool same = true;

            for (int i = 0; i < chord.count && i < 7; ++i)
                same = same && quality.intervals[i] == chord.intervals[i];

            if (same)
                return row;
        }

        return -1;
    }
}
