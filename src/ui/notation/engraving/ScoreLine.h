#pragma once

#include <map>
#include <vector>

namespace notation
{
    /** A column's tick and x. */
    struct Anchor
    {
        int tick = 0;
        float x = 0.0f;
    };

    /** One line of the laid-out score. */
    struct ScoreLine
    {
        int firstBar = 0, endBar = 0;       // endBar exclusive
        float y = 0.0f;                     // top of the line in content coordinates
        float height = 0.0f;
        float staffOffset = 0.0f;           // line top to the upper staff's top line
        float lowerGap = 0.0f;              // upper staff's bottom line to the bass staff's top line
        float tabGap = 0.0f;                // upper staff's bottom line to the first tablature line
        float xStart = 0.0f, xEnd = 0.0f;   // first bar's start, last bar line
        std::vector<float> barX;            // start of every bar of the line, then xEnd
        std::vector<Anchor> anchors;        // every column in tick order, then the closing anchor
        std::map<int, float> columns;       // x of every column
    };

    /** The x of a (possibly fractional) tick on the line: its column, else interpolated between anchors. */
    float tickX (const ScoreLine& line, double tick);
}
