#pragma once

#include "engine/engine.h"

namespace cards
{
    /** The variant stored for a shape-choice key, 0 when none. [message thread] */
    int storedShapeChoice (ChordPlayerProcessor& processor, const juce::String& key);

    /** Steps the key's stored variant to the following ("›", next) or preceding one, wrapping around a list of
        count variants; the map is touched only under its lock, so the state saver never sees half an entry.
        [message thread] */
    void stepShapeChoice (ChordPlayerProcessor& processor, const juce::String& key, int count, bool next);
}
