/*
 * Collects what the views draw into one plain value, reading the processor's parameters and its
 * published values in a single pass, so that painting can work from the copy.
 */
#include "NotationSnapshot.h"

namespace notation
{
    namespace
    {
        // The cast drops any fraction (2.9 becomes 2). An identifier without a parameter gives the
        // fallback instead of a null dereference.
        int parameterInt (ChordPlayerProcessor& processor, const char* id, int fallback)
        {
            if (auto* value = processor.parameters.getRawParameterValue (id))
                return (int) value->load();

            return fallback;
        }
    }

    NotationSnapshot readNotationSnapshot (ChordPlayerProcessor& processor)
    {
        NotationSnapshot s;
        s.chain = processor.copyProgression();
        s.key = parameterInt (processor, "key", 0);
        s.mode = parameterInt (processor, "mode", 0);
        s.timeSig = parameterInt (processor, "timeSig", 0);

        const auto& published = processor.published;
        s.hostNumerator = published.hostTimeSigNumerator.load();
        s.hostDenominator = published.hostTimeSigDenominator.load();
        s.chainPosition = published.chainPosition.load();
        s.playPosition = published.playPosition.load();

        // The order chord, bass, melody must match the first index of soundingNotes; it differs
        // from the range rows below, which start with the bass.
        juce::uint64* masks[3] { s.sounding.chord, s.sounding.bass, s.sounding.melody };

        for (size_t part = 0; part < 3; ++part)
            for (size_t word = 0; word < 2; ++word)
                masks[part][word] = published.soundingNotes[part][word].load();

        s.sounding.root = published.chordRoot.load();
        s.instrument = processor.resultInstrument;

        // The snapshot's own defaults serve as fallbacks, for example 31 for "bassLo".
        for (int part = 0; part < 3; ++part)
            for (int edge = 0; edge < 2; ++edge)
                s.rangeValues[part][edge] = parameterInt (processor, rangeParameterIds[part][edge],
                                                          s.rangeValues[part][edge]);

        return s;
    }
}
