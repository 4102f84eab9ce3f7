/*
 * Turns audio samples into an onset curve, a tuning offset and timed treble and bass chroma.
 * runFrontEnd fixes the order: the onset curve comes from the samples as given, which are then
 * padded in place, and the tuning measured on them shapes the note map that the chroma frames use.
 * The onset, tuning and chroma passes share frameCount for the number of frames and
 * frameMagnitudes for the windowed spectrum, with short frames for onsets and long ones for pitch.
 */
#include "SpectralFrontEnd.h"

#include "Fft.h"
#include "Rounding.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace audiochords
{

namespace
{
    constexpr int onsetFrameSize = 512;
    constexpr int chromaFrameSize = 4096;
    constexpr int chromaHop = 512;
    constexpr int numBins = chromaFrameSize / 2;

    std::vector<float> makeHann (int size)
    {
        std::vector<float> window ((size_t) size);
        const float twoPi = 6.2831855f;

        // Dividing by size rather than size - 1 makes the window periodic: it is 0 at i = 0 and
        // peaks at 1 at size / 2.
        for (int i = 0; i < size; ++i)
            window[(size_t) i] = 0.5f - 0.5f * std::cos ((float) i * twoPi / (float) size);

        return window;
    }

    // Windows a frame starting at start into re (im zeroed) and transforms it; magnitudes of bins 0..size/2-1.
    void frameMagnitudes (const std::vector<float>& samples, int start, const std::vector<float>& window,
                          std::vector<float>& re, std::vector<float>& im, std::vector<float>& magnitudes) noexcept
    {
        const auto size = (int) window.size();

        for (int i = 0; i < size; ++i)
        {
            re[(size_t) i] = samples[(size_t) (start + i)] * window[(size_t) i];
            im[(size_t) i] = 0.0f;
        }

        fft (re.data(), im.data(), size);

        for (int k = 0; k < size / 2; ++k)
            magnitudes[(size_t) k] = std::sqrt (re[(size_t) k] * re[(size_t) k] + im[(size_t) k] * im[(size_t) k]);
    }
}

// Counts the frames whose end lies strictly before the end of the samples, so frameMagnitudes
// reads inside the vector. With frame size 4096 and hop 512, 4096 samples give 0 frames, 4608 give
// 1 and 4609 give 2.
int frameCount (int sampleCount, int frameSize, int hop) noexcept
{
    return sampleCount > frameSize ? (sampleCount - frameSize - 1) / hop + 1 : 0;
}

// Both windows are built on the first call and live until the program ends, so callers may hold
// the reference. Other sizes trip the assertion in debug builds and otherwise get the large
// window.
const std::vector<float>& hannWindow (int size)
{
    static const std::vector<float> small = makeHann (onsetFrameSize);
    static const std::vector<float> large = makeHann (chromaFrameSize);

    jassert (size == onsetFrameSize || size == chromaFrameSize);
    return size == onsetFrameSize ? small : large;
}

std::vector<float> rawOnsetFlux (const std::vector<float>& samples)
{
    const auto n = (int) samples.size();
    const auto& window = hannWindow (onsetFrameSize);

    std::vector<float> re (onsetFrameSize), im (onsetFrameSize), magnitudes (onsetFrameSize / 2);
    std::array<float, onsetFrameSize / 2> previous {};
    std::vector<float> flux;

    const int count = frameCount (n, onsetFrameSize, onsetHop);
    flux.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const int start = i * onsetHop;
        frameMagnitudes (samples, start, window, re, im, magnitudes);

        float sum = 0.0f;

        for (int k = 1; k < onsetFrameSize / 2; ++k)
        {
            // The logarithm makes relative growth count: a magnitude rising from 0.01 to 0.03 adds
            // about 0.69. Falling levels add nothing, and the first frame is measured against
            // silence.
            const float level = std::log1p (100.0f * magnitudes[(size_t) k]);
            sum += std::max (0.0f, level - previous[(size_t) k]);
            previous[(size_t) k] = level;
        }

        flux.push_back (sum);
    }

    return flux;
}

std::vector<float> removeLocalMean (const std::vector<float>& flux, double frameRate)
{
    const auto length = (int) flux.size();
    const auto half = (int) (0.5 * frameRate);
    std::vector<float> onset ((size_t) length);

    for (int t = 0; t < length; ++t)
    {
        // The window reaches half a second to each side and is cut at the ends, so the mean
        // divides by the frames really summed: with half = 50, frame 0 averages 51 frames.
        const int from = std::max (0, t - half);
        const int to = std::min (length - 1, t + half);

        float sum = 0.0f;
        for (int u = from; u <= to; ++u)
            sum += flux[(size_t) u];

        const float mean = sum / (float) (to - from + 1);
        onset[(size_t) t] = std::max (0.0f, flux[(size_t) t] - mean);
    }

    return onset;
}

double tuningOffset (const std::vector<float>& samples, double sampleRate)
{
    const auto n = (int) samples.size();
    const auto& window = hannWindow (chromaFrameSize);
    // A bin is frequency * 4096 / sampleRate, so the range spans 100 to 2000 Hz. The limits 2 and
    // numBins - 2 keep the neighbours k - 1 and k + 1 valid.
    const int lo = std::max (2, (int) (409600.0 / sampleRate));
    const int hi = std::min (numBins - 2, (int) (8192000.0 / sampleRate));
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;

    std::vector<float> re (chromaFrameSize), im (chromaFrameSize), m (numBins);
    double sinSum = 0.0;
    double cosSum = 0.0;

    const int count = lo <= hi ? frameCount (n, chromaFrameSize, chromaFrameSize) : 0;

    for (int i = 0; i < count; ++i)
    {
        const int start = i * chromaFrameSize;
        frameMagnitudes (samples, start, window, re, im, m);

        const float largest = *std::max_element (m.begin(), m.end());
        const float threshold = 0.1f * largest;

        for (int k = lo; k <= hi; ++k)
        {
            const auto here = m[(size_t) k];

            if (! (here >= threshold && here >= m[(size_t) k - 1] && here >= m[(size_t) k + 1]))
                continue;

            // Fits a parabola through the three log magnitudes to place the peak between bins.
            // Logs of 1, 3 and 2 give delta = 0.5 * -1 / -3, about 0.17 towards the louder
            // neighbour. The 1e-9 keeps the logarithm finite in silence.
            const double a = std::log ((double) m[(size_t) k - 1] + 1e-9);
            const double b = std::log ((double) here + 1e-9);
            const double c = std::log ((double) m[(size_t) k + 1] + 1e-9);
            const double d = a - 2.0 * b + c;
            const double delta = std::abs (d) > 1e-12 ? std::clamp (0.5 * (a - c) / d, -0.5, 0.5) : 0.0;

            const double frequency = ((double) k + delta) * sampleRate / (double) chromaFrameSize;
            const double pitch = 12.0 * std::log2 (frequency / 440.0) + 69.0;
            const double deviation = pitch - (double) roundHalfAway (pitch);

            // Deviations are averaged as angles because 0.49 and -0.49 semitones are nearly the
            // same tuning, while their plain mean would be 0. Louder peaks weigh more.
            sinSum += (double) here * std::sin (twoPi * deviation);
            cosSum += (double) here * std::cos (twoPi * deviation);
        }
    }

    if (sinSum == 0.0 && cosSum == 0.0)
        return 0.0;

    return std::atan2 (sinSum, cosSum) / twoPi;
}

NoteMap noteMap (double sampleRate, double tuning)
{
    NoteMap map;
    map[0] = -1;

    for (int k = 1; k < numBins; ++k)
    {
        // Subtracting the tuning moves the rounding borders with the song: a bin at pitch 60.6
        // with tuning 0.3 goes to note 60 instead of 61.
        const double pitch = 12.0 * std::log2 (((double) k * sampleRate / (double) chromaFrameSize) / 440.0) + 69.0
                             - tuning;
        const int note = roundHalfAway (pitch);
        map[(size_t) k] = (note >= 24 && note <= 119) ? note : -1;
    }

    return map;
}

NoteValues noteStrengths (const float* magnitudes, const NoteMap& map) noexcept
{
    NoteValues strengths {};

    for (int k = 1; k < numBins; ++k)
    {
        const int note = map[(size_t) k];
        // Takes the strongest bin, not the sum, since high notes span more bins and would gain
        // from their number.
        if (note >= 0)
            strengths[(size_t) note] = std::max (strengths[(size_t) note], magnitudes[k]);
    }

    return strengths;
}

NoteValues harmonicSalience (const NoteValues& s) noexcept
{
    NoteValues salience {};

    // The offsets 12, 19, 24, 28 and 31 semitones approximate harmonics 2 to 6, each weighted 0.8
    // times the one before. Stopping at 99, and at 96 for the last, keeps the highest index read
    // at 127.
    for (size_t x = 24; x <= 99; ++x)
    {
        if (! (s[x] > 0.0f))
            continue;

        float h = s[x] + 0.8f * s[x + 12] + 0.64f * s[x + 19] + 0.512f * s[x + 24] + 0.4096f * s[x + 28];
        if (x <= 96)
            h = h + 0.32768f * s[x + 31];

        salience[x] = std::sqrt (s[x] * h);
    }

    return salience;
}

void foldChroma (const NoteValues& salience, Chroma& treble, Chroma& bass) noexcept
{
    treble.fill (0.0f);
    bass.fill (0.0f);

    // Notes 43 to 51 count in both treble and bass, as the two ranges overlap.
    for (int x = 43; x <= 84; ++x)
        treble[(size_t) (x % 12)] += salience[(size_t) x];

    for (int x = 28; x <= 51; ++x)
        bass[(size_t) (x % 12)] += salience[(size_t) x];
}

ChromaFrames chromaFrames (const std::vector<float>& samples, double sampleRate, const NoteMap& map)
{
    const auto n = (int) samples.size();
    const auto& window = hannWindow (chromaFrameSize);

    std::vector<float> re (chromaFrameSize), im (chromaFrameSize), m (numBins);
    ChromaFrames frames;

    const int count = frameCount (n, chromaFrameSize, chromaHop);
    frames.treble.resize ((size_t) count);
    frames.bass.resize ((size_t) count);
    frames.times.resize ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const int start = i * chromaHop;
        frameMagnitudes (samples, start, window, re, im, m);

        const auto salience = harmonicSalience (noteStrengths (m.data(), map));
        foldChroma (salience, frames.treble[(size_t) i], frames.bass[(size_t) i]);
        frames.times[(size_t) i] = ((double) start + 2048.0) / sampleRate;
    }

    return frames;
}

FrontEnd runFrontEnd (std::vector<float>& samples, double sampleRate)
{
    FrontEnd out;
    out.frameRate = sampleRate / (double) onsetHop;
    out.onset = removeLocalMean (rawOnsetFlux (samples), out.frameRate);

    // The padding must follow the onset step, or the added silence would lengthen the curve. The
    // caller's vector grows, and sampleCount includes the padding.
    if (samples.size() < (size_t) minimumFrontEndLength)
        samples.resize ((size_t) minimumFrontEndLength, 0.0f);

    out.sampleCount = (int) samples.size();
    out.tuning = tuningOffset (samples, sampleRate);
    out.chroma = chromaFrames (samples, sampleRate, noteMap (sampleRate, out.tuning));
    return out;
}

} // namespace audiochords
