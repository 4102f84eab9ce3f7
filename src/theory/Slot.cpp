/*
 * Turns a slot's harmony into comma-separated integers; a leftover keyMode without a key change
 * never alters the text.
 */
#include "Slot.h"

namespace theory
{
    juce::String Slot::toText() const
    {
        juce::String text;
        text << (chromatic ? 1 : 0) << ',' << degree << ',' << type << ',' << rootSemi << ',' << quality << ','
             << bassSemi << ',' << (rest ? 1 : 0);

        if (keyTo >= 0)
            text << ',' << keyTo << ',' << keyMode;

        return text;
    }
}
