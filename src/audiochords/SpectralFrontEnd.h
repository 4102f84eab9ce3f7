#pragma once

#include "ChromaFrames.h"

#include <array>
#include <vector>

namespace audiochords
{

/** Samples per onset frame hop; the onset frame rate is sampleRate / onsetHop. */
inline constexpr int onsetHop = 128;

/** The shortest signal the front end works on: one 4,096-sample frame plus one sample. */
inline constexpr int minimumFrontEndLength = 4097;

/** MIDI note of each bin of the 4,096-point transform, or -1 for none. */
using NoteMap = std::array<int, 2048>;

/** One value per MIDI note 0..127. */
using NoteValues = std::array<float, 128>;

/** What the front end hands on to tempo, beats and key. */
struct FrontEnd
{
    std::vector<float> onset; // onset envelope, one non-negative value per onsetHop samples
    double frameRate = 0.0;   // onset frames per second, sampleRate / onsetHop
    ChromaFrames chroma;      // at least one frame
    int sampleCount = 0;      // samples after lengthening to minimumFrontEndLength
    double tuning = 0.0;      // semitones the recording sits above A = 440 Hz, in (-0.5, 0.5]
};

/** How many frames of frameSize samples, hop samples apart from sample 0, fit so that each ends before the last
    sample (start + frameSize < sampleCount). */
int frameCount (int sampleCount, int frameSize, int hop) noexcept;

/** The periodic Hann window of size 512 or 4,096 in single precision, built once per process. */
const std::vector<float>& hannWindow (int size);

/** The log-magnitude flux of 512-sample frames every onsetHop samples, before the local mean is removed. */
std::vector<float> rawOnsetFlux (const std::vector<float>& samples);

/** Removes the local mean (half a second either side at frameRate) from the raw flux, keeping what rises above
    it. */
std::vector<float> removeLocalMean (const std::vector<float>& flux, double frameRate);

/** The tuning offset in semitones from the phases of spectral peaks between 100 Hz and 2 kHz; positive when the
    recording is sharp. Needs at least minimumFrontEndLength samples. */
double tuningOffset (const std::vector<float>& samples, double sampleRate);

/** The tuned note nearest to each bin's centre frequency, for notes 24..119. */
NoteMap noteMap (double sampleRate, double tuning);

/** The strongest bin magnitude of each note. */
NoteValues noteStrengths (const float* magnitudes, const NoteMap& map) noexcept;

/** Harmonic salience of notes 24..99: a note scores only with its own fundamental, its partials raise it. */
NoteValues harmonicSalience (const NoteValues& strengths) noexcept;

/** Folds salience into the treble (notes 43..84) and bass (notes 28..51) chromas. */
void foldChroma (const NoteValues& salience, Chroma& treble, Chroma& bass) noexcept;

/** Treble and bass chroma of 4,096-sample frames every 512 samples. Needs at least minimumFrontEndLength
    samples. */
ChromaFrames chromaFrames (const std::vector<float>& samples, double sampleRate, const NoteMap& map);

/** The whole front end: onset envelope on the signal as given, then lengthening with zeros to
    minimumFrontEndLength, tuning, note map and chroma frames. */
FrontEnd runFrontEnd (std::vector<float>& samples, double sampleRate);

} // namespace audiochords
