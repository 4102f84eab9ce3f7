/*
 * Finds which chain slot and pattern step sound in a time window and passes them on as notes. A
 * once layer strikes a held note per chain slot; other layers are walked bar by bar and step by
 * step, with swing, pushes and note lengths worked out here. Either way chordNotes supplies the
 * voicing for the slot's span and stepNotes then emits through the sink. The list, prime and
 * export functions are the same walk with another sink, and the caller's GeneratorState runs
 * through all of these calls.
 */
#include "PatternPass.h"

#include "ChordNotes.h"
#include "Transport.h"

#include <cmath>

namespace
{
    /** Where the slots of the chain stand within one pass, in bars. */
    struct ChainBars
    {
        double before[theory::Progression::capacity + 1] {};    // bars of the slots before slot i
        double total = 0.0;
    };

    // Running sum of the slot lengths: slots of 4, 2 and 2 bars give 0, 4, 6, 8. The array's extra
    // entry makes before[i + 1] the end of slot i, even for the last slot.
    ChainBars chainBarsOf (const theory::Progression& chain) noexcept
    {
        ChainBars bars;
        for (int i = 0; i < chain.count; ++i)
            bars.before[i + 1] = bars.before[i] + chain.slots[(size_t) i].bars;

        bars.total = bars.before[chain.count];
        return bars;
    }

    SlotSpan spanOf (const PatternContext& context, const ChainBars& bars, int slot, std::int64_t pass) noexcept
    {
        // Example: slot 1 after a 4-bar slot, pass 2 of an 8-bar chain, stands at bar 20, which is
        // position 80 with 4-beat bars and both anchors at 0.
        const auto start = context.positionOfBar ((double) pass * bars.total + bars.before[slot]);
        return { slot, start, start + context.chain->slots[(size_t) slot].bars * context.barLength, pass };
    }

    // A layer that passes this test has at least one step, which stepIndexOf relies on when it
    // divides by the step count.
    bool hasNotes (const styles::Layer& layer) noexcept
    {
        for (const auto& step : layer.steps)
            if (! step.notes.empty())
                return true;

        return false;
    }

    std::int64_t floorToInt (double x) noexcept
    {
        // A bare cast would round towards zero and put -0.25 into bar 0; the floor puts it into
        // bar -1, as positions before the anchor need.
        return (std::int64_t) std::floor (x);
    }

    /** Delay of a step by swing: the off-beat eighths (or sixteenths) move to the triplet position. */
    double swingDelay (const PatternContext& context, const styles::Layer& layer, double stepTime) noexcept
    {
        if (context.straightTiming)
            return 0.0;

        const auto& style = *context.style;
        const auto swung = layer.swingOverride == 1 || (layer.swingOverride == -1 && style.swung);
        // A swung layer gets at least the full amount, whatever the swing setting; an unswung one
        // follows the setting alone.
        const auto amount = juce::jmax (swung ? 1.0 : 0.0, (double) context.swing);

        if (amount <= 0.0)
            return 0.0;

        const auto bassBeats = context.bassRhythm != nullptr ? context.bassRhythm->stepBeats : style.bass.stepBeats;
        // The finer of the chord and bass grids sets the unit, so both layers swing alike. At full
        // amount an eighth at 0.5 moves to 0.667, a sixteenth at 0.25 to 0.333.
        const auto unit = juce::jmin (style.chords.stepBeats, bassBeats) <= 0.3 ? 0.25 : 0.5;
        const auto q = stepTime / unit;
        const auto k = std::floor (q + 1.0e-6);
        const auto odd = ((std::int64_t) k & 1) != 0;

        // Only steps standing on an odd unit move: with unit 0.5, a step at 0.75 has q = 1.5 and
        // stays in place.
        if (odd && (std::abs (q - k) < 1.0e-6 || std::abs (q - (k + 1.0)) < 1.0e-6))
            return amount * unit / 3.0;

        return 0.0;
    }

    /** Which step of the pattern plays at step n of bar b: patterns of whole bars alternate their bars. */
    size_t stepIndexOf (const styles::Layer& layer, double barLength, std::int64_t bar, int n, double stepTime) noexcept
    {
        const auto count = (std::int64_t) layer.steps.size();
        const auto bars = (double) count * layer.stepBeats / barLength;
        const auto whole = std::round (bars);

        if (bars >= 0.999999 && std::abs (bars - whole) < 1.0e-6)
        {
            const auto k = (std::int64_t) whole;
            const auto barInPattern = ((bar % k) + k) % k;
            // Example: 8 steps of 1 beat in 4-beat bars span 2 bars; bar -1 is bar 1 of the
            // pattern, so its beat 2 reads step 6.
            const auto index = (std::int64_t) transport::roundHalfAway (((double) barInPattern * barLength + stepTime)
                                                                        / layer.stepBeats);
            return (size_t) (((index % count) + count) % count);
        }

        return (size_t) (n % count);
    }

    // A negative override defers to the style. Mode 1 holds notes to the slot's end, 2 to the end
    // of the two-beat group; any other value uses the gate.
    int legatoModeOf (const PatternContext& context, const styles::Layer& layer) noexcept
    {
        return layer.lengthModeOverride >= 0 ? layer.lengthModeOverride : context.style->lengthMode;
    }
}

//==============================================================================
void patternPass (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                  double windowStart, double windowEnd, bool restart, StepNoteSink& sink) noexcept
{
    if (context.chain == nullptr || context.style == nullptr || context.chain->count <= 0 || context.barLength <= 0.0)
        return;

    const auto& chain = *context.chain;
    const auto bars = chainBarsOf (chain);

    if (bars.total <= 0.0 || (! layer.once && ! hasNotes (layer)))
        return;

    StepNoteInput input;
    input.layer = layerIndex;
    input.voices = layer.voices;
    input.wrapDown = layer.descending;

    if (layer.once)
    {
        // Stands in for the pattern's notes. It is declared outside the loops because input.spec
        // points to it during every stepNotes call below.
        styles::StepNote held;
        held.wholeChord = layerIndex == 0;
        held.sustain = true;
        input.spec = &held;

        const auto firstPass = floorToInt (context.barAt (windowStart) / bars.total);
        const auto lastPass = floorToInt (context.barAt (windowEnd) / bars.total);

        for (auto pass = firstPass; pass <= lastPass; ++pass)
        {
            for (int slot = 0; slot < chain.count; ++slot)
            {
                if (chain.slots[(size_t) slot].rest)
                    continue;

                const auto span = spanOf (context, bars, slot, pass);
                // The half-open test gives a slot that starts exactly at windowEnd to the next
                // window, so adjoining windows strike it once.
                const auto starts = windowStart <= span.start && span.start < windowEnd;
                const auto underWay = restart && span.start < windowStart && span.end > windowStart + 1.0e-6;

                if (! starts && ! underWay)
                    continue;

                const auto voicing = chordNotes (state, context, span);
                const auto chord = chain.chordAt (slot, context.key, context.mode);
                input.voicing = &voicing;
                input.chord = &chord;
                // A chord already under way is shortened from the front: a slot from 0 to 16 with
                // the window starting at 5 gives a note from 5 to 16.
                input.start = starts ? span.start : windowStart;
                input.end = span.end;
                stepNotes (state, context, input, sink);
            }
        }

        return;
    }

    const auto barLength = context.barLength;
    const auto beatLength = context.beatLength;
    const auto gate = (double) context.style->gate;
    const auto legato = legatoModeOf (context, layer);
    // Looks back half a quarter note so that a step of the previous bar that swing carries over
    // the bar line is still visited; the window test below discards the rest.
    const auto firstBar = floorToInt ((windowStart - 0.5 - context.anchorPpq) / barLength + context.anchorBar);
    const auto lastBar = floorToInt ((windowEnd - context.anchorPpq) / barLength + context.anchorBar);

    for (auto bar = firstBar; bar <= lastBar; ++bar)
    {
        const auto barStart = context.positionOfBar ((double) bar);

        for (int n = 0; n * layer.stepBeats < barLength - 1.0e-9; ++n)
        {
            const auto stepTime = n * layer.stepBeats;
            const auto t0 = barStart + stepTime;
            const auto t = t0 + swingDelay (context, layer, stepTime);

            if (t < windowStart || t >= windowEnd)
                continue;

            const auto index = stepIndexOf (layer, barLength, bar, n, stepTime);
            const auto& step = layer.steps[index];

            if (step.notes.empty())
                continue;

            // The slot under the unswung step time.
            const auto position = context.barAt (t0 + 1.0e-7);
            auto pass = floorToInt (position / bars.total);
            const auto inPass = position - (double) pass * bars.total;

            int slot = chain.count - 1;
            for (int i = 0; i < chain.count; ++i)
            {
                // Takes the first slot that ends after the position, so a position on a boundary
                // belongs to the later slot. The last slot is the fallback if rounding puts the
                // position at the pass's very end.
                if (bars.before[i + 1] - 1.0e-9 > inPass)
                {
                    slot = i;
                    break;
                }
            }

            auto span = spanOf (context, bars, slot, pass);
            // True for the first grid step at or after the slot's start, even if the slot begins
            // off the grid: with steps of 0.5 and a start at 4.25, the step at 4.5 counts as
            // first.
            auto first = layer.stepBeats - 1.0e-6 > t0 - span.start;

            if (step.push)
            {
                const auto nextBeat = barStart + (std::floor (stepTime / beatLength + 1.0e-9) + 1.0) * beatLength;
                const auto next = (slot + 1) % chain.count;

                // A pushed step anticipates the next chord when its slot ends by the next beat:
                // with a slot ending at 16 and 1-beat beats, the step at 15.5 moves on, the one at
                // 14.5 does not.
                if (span.end <= nextBeat + 1.0e-6 && ! chain.slots[(size_t) next].rest)
                {
                    if (next == 0)
                        ++pass;

                    const auto start = span.end;
                    span = { next, start, start + chain.slots[(size_t) next].bars * barLength, pass };
                    slot = next;
                    first = true;
                }
            }

            // Tested after the push, so a pushed step at the end of a rest can still sound the
            // following chord.
            if (chain.slots[(size_t) slot].rest)
                continue;

            const auto lastBeat = span.end - beatLength - 1.0e-6;
            const auto voicing = chordNotes (state, context, span);
            const auto chord = chain.chordAt (slot, context.key, context.mode);
            const auto stepLength = layer.stepLengths[index] * layer.stepBeats;
            input.voicing = &voicing;
            input.chord = &chord;

            for (const auto& spec : step.notes)
            {
                // Condition 1 plays only on the slot's first step, 2 on all but the first, 3 only
                // within its last beat.
                if ((spec.condition == 1 && ! first) || (spec.condition == 2 && first)
                    || (spec.condition == 3 && t0 < lastBeat) || spec.length <= 0.0f)
                    continue;

                const auto start = t + spec.delay * layer.stepBeats;
                double end = 0.0;

                if (spec.sustain || legato == 1)
                    end = span.end;
                else if (legato == 2)
                    end = juce::jmin (span.end, barStart + (std::floor (stepTime / (2.0 * beatLength) + 1.0e-9) + 1.0)
                                                             * 2.0 * beatLength);
                else
                    end = juce::jmin (span.end, start + gate * spec.length * stepLength);

                input.spec = &spec;
                input.start = start;
                // Ending 0.01 early leaves a gap before a note that follows directly; the lower
                // bound keeps very short notes at 0.03 quarter notes.
                input.end = juce::jmax (start + 0.03, end - 0.01);
                stepNotes (state, context, input, sink);
            }
        }
    }
}

//==============================================================================
void listLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                double windowStart, double windowEnd, bool restart, ListSink& sink)
{
    patternPass (state, context, layer, layerIndex, windowStart, windowEnd, restart, sink);
}

void primeLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                 double windowStart, double windowEnd, bool restart) noexcept
{
    SilentSink sink;
    patternPass (state, context, layer, layerIndex, windowStart, windowEnd, restart, sink);
}

void exportLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                  double end, ExportSink& sink)
{
    patternPass (state, context, layer, layerIndex, 0.0, end, true, sink);
}
