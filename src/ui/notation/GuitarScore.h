#pragma once

#include "ui/notation/engraving/engraving.h"
#include <engine/engine.h>
#include "ui/notation/guitar/Guitar.h"
#include "ui/notation/tab/tab.h"

#include <functional>

namespace notation
{
    /** The guitar shape that a slot of the chain is played with. */
    struct SlotShape
    {
        int startTick = 0, endTick = 0;
        theory::Chord chord;
        guitar::Shape shape;
        bool rest = false;
    };

    /** The chosen variant index of a chord key ("root:bass,interval,…"), 0 when none was chosen. */
    using ShapeChoice = std::function<int (const juce::String& chordKey)>;

    /** Every slot's chord and the shape the user chose for it in the result view (the first variant without a
        choice, the searched shape when the chord has no variants). */
    std::vector<SlotShape> slotShapes (const theory::Progression& chain, int key, int mode, int ticksPerBar,
                                       const ShapeChoice& choice);

    /** A display note in ticks with its part: 0 chord, 1 bass, 2 melody. */
    struct PartNote
    {
        int start = 0, end = 0, pitch = 0, part = 0;
    };

    /** The display notes in ticks, cut at the end of the chain. */
    std::vector<PartNote> partNotes (const std::vector<ShownNote>& notes, const ScoreTicks& ticks);

    /** The signature of an arrangement: the notes, the ticks, every shape's frets and span, and the mode. */
    std::uint64_t guitarArrangementKey (std::uint64_t noteSignature, const ScoreTicks& ticks,
                                        const std::vector<SlotShape>& shapes, int scoreMode) noexcept;

    /** Mode 1: the style's chord notes moved into the guitar's register around B3, the bass into 40..54,
        strings and frets chosen by the arranger. */
    std::vector<guitartab::TabNote> tablatureNotes (const std::vector<PartNote>& notes);

    /** The octave shift of a melody that reads best on the guitar staff, -3..3. */
    int melodyOctave (const std::vector<PartNote>& melody);

    /** Mode 2: alternating bass on the beats and chord tones of the chosen shapes on the off-beats, around
        the melody (mark 1 for the upper voice). */
    std::vector<guitartab::TabNote> fingerstyleNotes (const std::vector<PartNote>& notes, const std::vector<SlotShape>& shapes,
                                                      const ScoreTicks& ticks);

    /** The staff voices of an arrangement, written an octave above their sound: one voice in mode 1, the
        marked notes above the others in mode 2. */
    std::vector<StaffVoice> guitarVoices (const std::vector<guitartab::TabNote>& notes, int scoreMode,
                                          const RhythmGrid& grid, float s);

    /** The fret numbers of the notes that start on the line, each on a paper box that breaks the tab line. */
    void drawTabNumbers (Drawing& out, const std::vector<guitartab::TabNote>& notes, const ScoreLayoutInput& layout,
                         const ScoreLine& line, float lineTop, const PlayPosition& play);
}
