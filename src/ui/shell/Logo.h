#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's emblem (a gold square, a note and a slashed red ring), drawn on a 46-unit square scaled to the
    area's width. */
void drawLogo (juce::Graphics& g, juce::Rectangle<float> area);
