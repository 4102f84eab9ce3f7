#pragma once

#include <engine/engine.h>
#include <state/state.h>

namespace notation
{
    /** What the score export needs from a processor: the engraved score picture and the chain's MIDI file.
        The owner of the save command (the panel) passes this to scoreexport::exportScore. [message thread] */
    scoreexport::Sources scoreExportSources (ChordPlayerProcessor& processor);
}
