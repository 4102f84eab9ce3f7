#pragma once

#include "GeneratorState.h"
#include "PatternContext.h"
#include "StepNotes.h"

// Note generation: plain functions over a PatternContext and a caller-owned GeneratorState. Playback runs them
// every block; the views' note lists and the chain export run them with their own state and sink.

/** Walks one layer (0 chords, 1 bass) over [windowStart, windowEnd) and hands every sounding note to the step
    notes with the sink. restart strikes a once layer's chord that is already under way. [any thread, own state] */
void patternPass (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                  double windowStart, double windowEnd, bool restart, StepNoteSink& sink) noexcept;

/** The pattern pass into a views' note list. */
void listLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                double windowStart, double windowEnd, bool restart, ListSink& sink);

/** The pattern pass with nothing emitted: brings voice leading and the random generator up to a position. */
void primeLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                 double windowStart, double windowEnd, bool restart) noexcept;

/** The pattern pass from 0 to end in one call, into the chain export's sequence. */
void exportLayer (GeneratorState& state, const PatternContext& context, const styles::Layer& layer, int layerIndex,
                  double end, ExportSink& sink);
