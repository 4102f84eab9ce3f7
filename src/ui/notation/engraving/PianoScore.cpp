/*
 * Assembles the grand-staff score in dependency order: ticks and key first, then chord spans and
 * the rhythm grid that need them, then the two voices, and last the layout. Intermediate results
 * stay in the returned object because the layout and frame inputs refer to them by pointer.
 */
#include "PianoScore.h"

namespace notation
{
    double chainBars (const theory::Progression& chain) noexcept
    {
        double bars = 0.0;

        // Rests count as well, so this is the full length; an empty chain gives 0.
        for (int i = 0; i < chain.count; ++i)
            bars += chain.slots[(size_t) i].bars;

        return bars;
    }

    std::unique_ptr<PianoScore> buildPianoScore (const PianoScoreSetup& setup, const std::vector<ChordEvent>& chords,
                                                 const std::vector<ChordEvent>& bass)
    {
        // Allocated before anything is filled in, so the addresses stored below stay valid when
        // the owning pointer is returned.
        auto score = std::make_unique<PianoScore>();
        const auto s = setup.exportMode ? 10.0f : 9.0f;

        score->ticks = scoreTicks (setup.meter, chainBars (*setup.chain));
        score->key = keySignature (setup.key, setup.mode);
        score->spell.spans = chordSpans (*setup.chain, setup.key, setup.mode, score->ticks.ticksPerBar);
        score->spell.key = score->key.alterations;
        score->spell.preferFlats = score->key.preferFlats;

        RhythmGrid grid;
        grid.ticksPerBar = score->ticks.ticksPerBar;
        grid.beatTicks = score->ticks.beatTicks;
        grid.compound = setup.meter.compound;
        grid.totalTicks = score->ticks.totalTicks;
        grid.highlight = setup.highlight;
        grid.playTick = setup.playTick;

        StaffVoice upper;
        upper.items = notateRhythm (chords, grid);
        StaffVoice lower;
        lower.items = notateRhythm (bass, grid);
        lower.treble = false;
        // The order matters to the layout: upper staff first, then the bass staff.
        score->voices = { std::move (upper), std::move (lower) };

        auto& in = score->layoutInput;
        in.voices = &score->voices;
        in.ticks = score->ticks;
        in.s = s;
        // The chain and the glyph metrics are dereferenced without a test, so the setup must
        // supply both.
        in.header = scoreHeader (s, true, score->key, setup.meter, *setup.glyphs);
        in.rightEdge = setup.width - 14.0f;
        in.piano = true;
        in.exportMode = setup.exportMode;
        in.spell = &score->spell;
        in.glyphs = setup.glyphs;

        // Runs once voices, spelling and header are in place, since it reads them through the
        // input.
        score->layout = layoutScore (in);
        score->frame.layout = &score->layoutInput;
        score->frame.key = score->key;
        score->frame.meter = setup.meter;
        return score;
    }
}
