#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

// The saved state through the host's streams: the processor's own bytes, as the VST3 module stores them.
namespace clapwrapper
{
    /** Writes every byte, going on after short writes; false when the stream fails or stops taking bytes. */
    bool writeState (const juce::MemoryBlock&, const clap::ostream&);

    /** Reads the stream to its end into the block; false when it fails before the end or carries more than a
        state can hold, with the block left empty. */
    bool readState (const clap::istream&, juce::MemoryBlock&);

    /** The framework's VST3 wrapper appends its own small record after the processor's bytes. A state copied
        out of the VST3 module loads here with that record cut off; other states come back unchanged. */
    juce::MemoryBlock withoutVst3Trailer (const juce::MemoryBlock&);
}
