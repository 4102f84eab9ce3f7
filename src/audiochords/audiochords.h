#pragma once

// Audio chord analysis: the key, tempo, chords and repeated parts of a mono signal. Headless; plain values and
// free functions that run on any thread, several analyses at a time, sharing only read-only tables. The stages
// in order: the spectral front end, tempo, beats and beat chroma, key, the chord candidates and their decoding,
// the bar grid, the repeated parts, the phrase start of each part and the chains built from them.

#include "Rounding.h"
#include "Hints.h"
#include "Segment.h"
#include "AnalysisResult.h"
#include "ChromaFrames.h"
#include "BeatChroma.h"
#include "Fft.h"
#include "SpectralFrontEnd.h"
#include "TempoModel.h"
#include "TempoEstimation.h"
#include "BeatTracking.h"
#include "KeyWeights.h"
#include "KeyEstimation.h"
#include "DescribeResult.h"
#include "AnalyseSamples.h"
#include "ChordCandidates.h"
#include "ChordDecoding.h"
#include "BarGrid.h"
#include "RepeatedParts.h"
#include "PhraseStart.h"
#include "ChainBuilding.h"
#include "AudioFormats.h"
#include "AudioFileDecoder.h"
#include "BackgroundJobs.h"
#include "MidiNote.h"
#include "NoteTimeIndex.h"
#include "ExtendedChord.h"
#include "MidiRefinement.h"
#include "MidiFileAnalysis.h"
#include "AnalysisJob.h"
#include "AnalysisMessages.h"
