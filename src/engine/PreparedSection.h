#pragma once

#include "ParameterPointers.h"

#include <theory/theory.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** What the audio thread plays of a waiting section from its bar line until the message thread has taken the
    section in: the parameter values it reads per block, the chain, the style and the composed melody, all made
    on the message thread from the section's stored state (see SectionHandOver). */
struct PreparedSection
{
    /** The section (0 A, 1 B, 2 C). */
    int section = -1;

    /** False for a section that holds nothing or does not read: taking it in keeps the live values, so the
        audio thread goes on with them. */
    bool replacesLive = false;

    /** One value per parameter of the processor, in its parameter order; `parameters` points into them. */
    std::vector<std::atomic<float>> values;
    ParameterPointers parameters;

    theory::Progression chain;

    /** The section's own user style, when it has one; `style` returns it, else the built-in one at its
        "style" value. */
    std::unique_ptr<styles::Style> userStyle;
    std::unique_ptr<styles::StyleSource> style;

    /** The composed melody, as many notes as the audio thread's copy holds. */
    static constexpr int melodyCapacity = 1024;
    std::array<melody::Note, melodyCapacity> melody {};
    int melodyCount = 0;
};
