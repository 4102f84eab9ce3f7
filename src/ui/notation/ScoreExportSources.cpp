/*
 * Binds the engraved picture and the chain's MIDI file to one processor as callbacks that hold it
 * by reference, so the processor must outlive them.
 */
#include "ScoreExportSources.h"

#include "ScoreView.h"

namespace notation
{
    scoreexport::Sources scoreExportSources (ChordPlayerProcessor& processor)
    {
        scoreexport::Sources sources;
        sources.renderImage = [&processor] { return ScoreView::renderImage (processor); };
        sources.writeChainMidi = [&processor] (juce::File& written) { return processor.exportChainMidi (written, true, -1); };
        return sources;
    }
}
