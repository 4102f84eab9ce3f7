#pragma once

#include <theory/theory.h>

/** The text every drag inside the editor carries: "chord:" with a slot's harmony, "slot:" with a slot's index
    or "slots:" with a selection mask. */
namespace dragdesc
{
    enum class Kind
    {
        none,
        chord,
        slot,
        slots
    };

    /** What a reader made of a description; kind none when it was refused. */
    struct Description
    {
        Kind kind = Kind::none;
        theory::Slot slot;          // chord: inversion 0, one bar
        int index = -1;             // slot:
        juce::uint32 mask = 0;      // slots:
    };

    /** "chord:" followed by the slot's seven fields, or nine when it carries a key change. */
    juce::String chordText (const theory::Slot& slot);
    juce::String slotText (int index);
    juce::String slotsText (juce::uint32 mask);

    /** Whether a description is one of the three forms (the strip refuses anything else before the drop). */
    bool isDescription (const juce::String& text);

    /** Reads a "chord:" payload (the text after the colon). False, with the slot untouched, when it holds fewer
        than six fields: a short or garbled payload must not drop a made-up chord into the chain. */
    bool readChordPayload (const juce::String& payload, theory::Slot& slot);

    /** Reads any of the three forms. */
    Description read (const juce::String& text);
}
