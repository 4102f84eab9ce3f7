/*
 * Copies what the score view needs out of the processor into one plain value, and hashes its
 * sounding notes so that the view can tell when they change. The published values are loaded one
 * by one, so a snapshot may mix two neighbouring moments of playback.
 */
#include "ScoreSnapshot.h"

#include "ui/notation/engraving/engraving.h"

#include <cmath>

namespace notation
{
    namespace
    {
        // A missing parameter reads as 0; others are rounded, so 2.9999 becomes 3 rather than 2.
        int intParameter (const std::atomic<float>* value) noexcept
        {
            return value != nullptr ? (int) std::lround (value->load()) : 0;
        }
    }

    ScoreSnapshot takeScoreSnapshot (ChordPlayerProcessor& processor)
    {
        ScoreSnapshot s;
        const auto& params = processor.parameterValues();
        const auto& pub = processor.published;

        s.chain = processor.copyProgression();
        s.key = intParameter (params.key);
        s.mode = intParameter (params.mode);
        s.timeSig = intParameter (params.timeSig);
        s.hostNumerator = pub.hostTimeSigNumerator.load();
        s.hostDenominator = pub.hostTimeSigDenominator.load();
        s.scoreMode = processor.scoreMode;
        s.chainPosition = pub.chainPosition.load();

        for (size_t w = 0; w < 2; ++w)
        {
            s.chordMask[w] = pub.soundingNotes[0][w].load();
            s.bassMask[w] = pub.soundingNotes[1][w].load();
            s.melodyMask[w] = pub.soundingNotes[2][w].load();
        }

        s.chordRoot = pub.chordRoot.load();
        s.swing = (params.swing != nullptr && params.swing->load() > 0.3f) || processor.currentStyle().swung;
        s.nowMs = juce::Time::getMillisecondCounter();
        s.renderNotes = [&processor] (std::vector<ShownNote>& list) { processor.renderChainNotes (list, 1, -1.0); };
        // A swung bass pattern also earns the "Swing" label.
        if (const auto bassStyle = intParameter (params.bassStyle); bassStyle >= 1 && ! s.swing)
        {
            // The choice counts from 1, so the pattern index is one less. The meter is resolved
            // first because it takes part in the lookup, and a null result leaves the label off.
            const auto meter = scoreMeter (s.timeSig, s.hostNumerator, s.hostDenominator);
            const auto* layer = ChordPlayerProcessor::bassRhythm (bassStyle - 1, meter.bar, meter.beat);
            s.swing = layer != nullptr && layer->swingOverride == 1;
        }

        s.guitarShape = [&processor] (const juce::String& chordKey) { return processor.guitarShape (chordKey); };
        return s;
    }

    // Equal masks in two parts would cancel out under a plain XOR, hence the different odd
    // factors: a chord mask and a melody mask of 1 give 1 ^ 7 = 6 instead of 0.
    std::uint64_t soundingSignature (const ScoreSnapshot& s) noexcept
    {
        return s.chordMask[0] ^ (3 * s.chordMask[1]) ^ (5 * s.bassMask[0]) ^ (7 * s.melodyMask[0])
               ^ (std::uint64_t) (std::int64_t) (s.chordRoot + 2);
    }
}
