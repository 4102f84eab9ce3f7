#pragma once

#include "NotationSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace basstab
{
    /** The bass instrument of the result view: a four-string fretboard with the notes of the chord in play and,
        above it, the bass part of one pass as tablature with the chord names and a playhead. */
    void paintBassView (juce::Graphics& g, const notation::NotationSnapshot& snapshot,
                        const std::vector<ShownNote>& notes, float width, float height);
}
