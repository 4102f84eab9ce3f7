#pragma once

#include <engine/engine.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace notation
{
    /** Everything the score view reads of the engine, taken once per timer tick by its owner. The view never
        touches the processor itself, so it can be driven and tested with plain values. */
    struct ScoreSnapshot
    {
        theory::Progression chain;
        int key = 0;
        int mode = 0;
        int timeSig = 0;                    // the "timeSig" choice; 0 follows the host
        int hostNumerator = 4;
        int hostDenominator = 4;
        int scoreMode = 0;                  // 0 piano, 1 tablature, 2 and above fingerstyle
        double chainPosition = -1.0;        // bars within the repeating chain, negative when stopped
        std::array<std::uint64_t, 2> chordMask {}, bassMask {}, melodyMask {};
        int chordRoot = -1;
        bool swing = false;                 // the "Swing" label: swing above 0.3 or a swung style or bass
        std::uint32_t nowMs = 0;            // the millisecond counter when the snapshot was taken

        /** Renders one pass of the chain's notes as the engine would play them (mode 1, position -1). May be
            empty: the view then keeps the notes it has. */
        std::function<void (std::vector<ShownNote>&)> renderNotes;

        /** The guitar shape chosen in the result view for a chord key, 0 when none. */
        std::function<int (const juce::String& chordKey)> guitarShape;
    };

    /** The snapshot of a processor now: the chain under its lock, the parameters, the published values and a
        note renderer bound to it (the processor must outlive the snapshot's use of it). [message thread] */
    ScoreSnapshot takeScoreSnapshot (ChordPlayerProcessor& processor);

    /** The change detector of the sounding notes and the chord root. */
    std::uint64_t soundingSignature (const ScoreSnapshot& snapshot) noexcept;
}
