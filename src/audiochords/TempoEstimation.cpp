/*
 * Finds the beat period of a recording from its onset envelope, unless its name or a hint already
 * supplies a tempo. chooseTempo settles that order and calls estimateTempo only as the last
 * resort. The estimate autocorrelates the envelope, keeps up to six distinct peaks as candidate
 * lags, lays a beat grid over the envelope for each and describes how the chroma behaves between
 * those beats. The resulting features go through the linear tempoModel, and the lag with the
 * highest score wins. Lags are in onset frames of 128 samples throughout; beat times are in
 * seconds.
 */
#include "TempoEstimation.h"

#include "Rounding.h"
#include "TempoModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace audiochords
{

namespace
{
    // The whole-frame peak indexes the combined autocorrelation, while lag is the same peak
    // refined by at most half a frame.
    struct Candidate
    {
        int peak = 0;
        double lag = 0.0;
    };

    // Mean product of the envelope with itself k frames later, 0 outside 1 <= k < N.
    double autocorrelation (const std::vector<float>& onset, int k) noexcept
    {
        const auto n = (int) onset.size();

        if (k < 1 || k >= n)
            return 0.0;

        double sum = 0.0;
        for (int i = k; i < n; ++i)
            sum += (double) onset[(size_t) i] * (double) onset[(size_t) (i - k)];

        // Dividing by the number of products keeps long lags, which have fewer of them, comparable
        // with short ones.
        return sum / (double) (n - k);
    }

    double dot (const std::array<double, 12>& a, const std::array<double, 12>& b) noexcept
    {
        double sum = 0.0;
        for (size_t i = 0; i < 12; ++i)
            sum += a[i] * b[i];
        return sum;
    }

    // The envelope positions of the candidate's best beat phase: the phase whose positions collect the most onset.
    std::vector<double> bestPhasePositions (const std::vector<float>& onset, double lag)
    {
        const auto n = (int) onset.size();
        const auto phases = (int) std::floor (lag);

        // Starting below zero lets phase 0 win on a silent stretch; on equal sums the earliest
        // phase stays.
        double best = -1.0;
        int bestPhase = 0;

        for (int phase = 0; phase < phases; ++phase)
        {
            double sum = 0.0;

            // The position advances by the fractional lag and is rounded only for the lookup, so
            // rounding errors do not add up along the song.
            for (double x = phase; x < (double) n; x += lag)
            {
                // A position in the last half frame can round up to n, hence the second bounds
                // check.
                const int index = roundHalfAway (x);
                if (index < n)
                    sum += (double) onset[(size_t) index];
            }

            if (sum > best)
            {
                best = sum;
                bestPhase = phase;
            }
        }

        std::vector<double> positions;
        for (double x = bestPhase; x < (double) n; x += lag)
            positions.push_back (x);

        return positions;
    }

    // Features 6 to 17: how the treble chroma summed over the candidate's beats repeats and changes.
    void chromaFeatures (const std::vector<double>& beatTimes, const ChromaFrames& chroma,
                         std::array<double, numTempoFeatures>& f)
    {
        std::vector<std::array<double, 12>> sums;
        std::vector<double> norms;

        // The frame index carries over from beat to beat, so both the beat times and the chroma
        // times must ascend.
        size_t frame = 0;
        const auto frames = (size_t) chroma.size();

        for (size_t m = 1; m < beatTimes.size(); ++m)
        {
            std::array<double, 12> sum {};

            while (frame < frames && chroma.times[frame] < beatTimes[m - 1])
                ++frame;

            // Each interval is half-open: a frame exactly on a beat belongs to the interval that
            // starts there.
            while (frame < frames && chroma.times[frame] < beatTimes[m])
            {
                for (size_t c = 0; c < 12; ++c)
                    sum[c] += (double) chroma.treble[frame][c];
                ++frame;
            }

            sums.push_back (sum);
            norms.push_back (std::sqrt (dot (sum, sum)));
        }

        if (norms.empty())
            return;

        // Beats count as active above 15 % of the strongest one. With an all-zero chroma the
        // threshold is 0 and the strict comparison below leaves none active.
        const double threshold = 0.15 * *std::max_element (norms.begin(), norms.end());

        int active = 0;
        int firstActive = -1;
        int lastActive = -1;

        for (int i = 0; i < (int) norms.size(); ++i)
        {
            if (norms[(size_t) i] > threshold)
            {
                ++active;
                if (firstActive < 0)
                    firstActive = i;
                lastActive = i;
            }
        }

        // Too few active beats leave features 6 to 17 at the caller's zeros. Passing this check
        // also means count is at least 20, so the divisions by count - 1 below are sound.
        if (active < 20)
            return;

        const int count = lastActive - firstActive + 1;
        std::vector<std::array<double, 12>> v ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            const auto& sum = sums[(size_t) (firstActive + i)];
            const auto norm = norms[(size_t) (firstActive + i)];
            auto& unit = v[(size_t) i];

            // A silent beat inside the active span stays a zero vector, so its similarity to any
            // neighbour is 0 and its change is 1.
            for (size_t c = 0; c < 12; ++c)
                unit[c] = norm > 0.0 ? sum[c] / norm : sum[c];
        }

        static constexpr int similarityLags[] = { 1, 2, 3, 4, 6, 8, 12, 16 };

        for (size_t l = 0; l < 8; ++l)
        {
            const int d = similarityLags[l];

            // With count at least 20 this applies only to lag 16 at exactly 20 beats, since 16 + 4
            // >= 20.
            if (d + 4 >= count)
            {
                f[6 + l] = 0.0;
                continue;
            }

            double sum = 0.0;
            for (int i = 0; i + d < count; ++i)
                sum += dot (v[(size_t) (i + d)], v[(size_t) i]);

            f[6 + l] = sum / (double) (count - d);
        }

        std::vector<double> change ((size_t) count, 0.0);
        double changeSum = 0.0;
        int bigChanges = 0;

        for (int i = 1; i < count; ++i)
        {
            change[(size_t) i] = 1.0 - dot (v[(size_t) i], v[(size_t) (i - 1)]);
            changeSum += change[(size_t) i];
            if (change[(size_t) i] > 0.15)
                ++bigChanges;
        }

        // Averages the change at each beat position modulo the given number and returns the
        // largest average's share of their total. Over 4 positions, changes falling only on every
        // fourth beat give about 1, evenly spread ones 0.25. The small constant avoids 0 / 0 when
        // nothing changes.
        const auto peakiness = [&] (int positions)
        {
            double largest = 0.0;
            double total = 0.0;

            for (int p = 0; p < positions; ++p)
            {
                double sum = 0.0;
                int n = 0;

                for (int i = 1; i < count; ++i)
                {
                    if (i % positions == p)
                    {
                        sum += change[(size_t) i];
                        ++n;
                    }
                }

                const double mean = n > 0 ? sum / (double) n : 0.0;
                largest = std::max (largest, mean);
                total += mean;
            }

            return largest / (total + 1e-9);
        };

        f[14] = peakiness (4);
        f[15] = peakiness (8);
        // Apart from rounding this equals 1 - f[6], as both average the same neighbouring
        // products.
        f[16] = changeSum / (double) (count - 1);
        f[17] = (double) bigChanges / (double) (count - 1);
    }
}

//==============================================================================
juce::StringArray nameTokens (const juce::String& name)
{
    // The dot separates too, so "Song_128.5.mp3" gives "Song", "128", "5" and "mp3". The
    // replacement string must stay as long as the list of characters it replaces.
    juce::StringArray tokens;
    tokens.addTokens (name.replaceCharacters ("-.()[]", "______"), " _", "");
    return tokens;
}

double tempoFromName (const juce::StringArray& tokens)
{
    for (const auto& token : tokens)
    {
        const auto rest = token.toLowerCase().replace ("bpm", "");

        // An empty token, or a lone "bpm", passes this test but reads as 0 and is rejected by the
        // range below.
        if (! rest.containsOnly ("0123456789."))
            continue;

        const auto value = rest.getDoubleValue();

        if (value >= 60.0 && value <= 200.0)
            return value;
    }

    return 0.0;
}

void sortPeaksByValue (std::vector<int>& lags, const std::vector<double>& valuesByLag)
{
    std::sort (lags.begin(), lags.end(), [&valuesByLag] (int a, int b)
               { return valuesByLag[(size_t) a] > valuesByLag[(size_t) b]; });
}

double estimateTempo (const std::vector<float>& onset, double sampleRate, const ChromaFrames& chroma)
{
    const double frameRate = sampleRate / (double) 128;
    const double framesPerMinute = 60.0 * frameRate;
    const double defaultLag = 0.5 * frameRate;
    const auto n = (int) onset.size();

    // At 44,100 Hz the frame rate is about 344.5, so the lags run from 103 frames (200 BPM) to 344
    // (60 BPM), and the default is about 172.3 (120 BPM).
    const auto minLag = (int) (framesPerMinute / 200.0);
    const auto maxLag = (int) (framesPerMinute / 60.0);

    // The envelope must outlast four of the longest beats, because the sum below reads a[4 * lag].
    // A minLag of at least 2 keeps lag / 2 at 1 or more.
    if (n < 4 * maxLag + 8 || minLag < 2)
        return defaultLag;

    std::vector<double> a ((size_t) (4 * maxLag + 1), 0.0);
    for (int k = 1; k <= 4 * maxLag; ++k)
        a[(size_t) k] = autocorrelation (onset, k);

    std::vector<double> s ((size_t) (maxLag + 2), 0.0);
    double largest = 0.0;

    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        // Support at two beats, four beats and half a beat is added to the lag's own value, so a
        // period that fits the surrounding metre outranks an isolated one.
        auto value = a[(size_t) lag] + 0.5 * a[(size_t) (2 * lag)];
        value = value + 0.25 * a[(size_t) (4 * lag)];
        value = value + 0.5 * a[(size_t) (lag / 2)];
        s[(size_t) lag] = value;
        largest = std::max (largest, value);
    }

    if (largest <= 0.0)
        return defaultLag;

    double energy = 0.0;
    for (const auto value : onset)
        energy += (double) value * (double) value;
    // The mean square is the autocorrelation at lag 0, which makes f[1] and f[2] independent of
    // the envelope's level.
    energy = std::max (energy / (double) n, 1e-12);

    std::vector<int> peaks;
    // Both end lags are left out because a peak needs computed neighbours on either side. Flat
    // tops qualify through >=, and the distinctness test then thins them out.
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (s[(size_t) lag] >= s[(size_t) (lag - 1)] && s[(size_t) lag] >= s[(size_t) (lag + 1)])
            peaks.push_back (lag);

    sortPeaksByValue (peaks, s);

    std::vector<Candidate> candidates;

    for (const auto peak : peaks)
    {
        // Strongest first, a peak survives only if it is more than 0.1 octave (about 7 %) from
        // those kept: after 172, lags 161 to 184 are dropped.
        const bool distinct = std::all_of (candidates.begin(), candidates.end(), [peak] (const Candidate& kept)
                                           { return std::abs (std::log2 ((double) kept.peak / (double) peak)) > 0.1; });
        if (! distinct)
            continue;

        // A parabola through the peak and its neighbours gives the fractional lag: values 2, 5, 4
        // give d = -4 and delta = 0.5 * (2 - 4) / -4 = 0.25. A flat top keeps delta 0.
        const double d = s[(size_t) (peak - 1)] - 2.0 * s[(size_t) peak] + s[(size_t) (peak + 1)];
        const double delta = std::abs (d) > 1e-12
                                 ? std::clamp (0.5 * (s[(size_t) (peak - 1)] - s[(size_t) (peak + 1)]) / d, -0.5, 0.5)
                                 : 0.0;

        candidates.push_back ({ peak, (double) peak + delta });

        if (candidates.size() == 6)
            break;
    }

    double bestScore = -1e30;
    double chosen = defaultLag;

    for (const auto& candidate : candidates)
    {
        const double lag = candidate.lag;
        // Signed distance from 115 BPM in octaves: 200 BPM gives about 0.8, 60 BPM about -0.94.
        const double octaves = std::log2 (framesPerMinute / lag / 115.0);

        std::array<double, numTempoFeatures> f {};
        f[0] = s[(size_t) candidate.peak] / largest;
        f[1] = autocorrelation (onset, (int) std::floor (2.0 * lag)) / energy;
        f[2] = autocorrelation (onset, (int) std::floor (lag)) / energy;
        f[3] = octaves;
        f[4] = octaves * octaves;
        f[5] = std::abs (octaves);

        std::vector<double> beatTimes;
        // Adding 256 samples moves each position to the centre of its 512-sample onset frame
        // before the conversion to seconds.
        for (const auto x : bestPhasePositions (onset, lag))
            beatTimes.push_back ((128.0 * x + 256.0) / sampleRate);

        chromaFeatures (beatTimes, chroma, f);

        double score = 0.0;
        // The order of f must match the rows of tempoModel. Features left at zero still count, as
        // 0 minus their mean.
        for (size_t i = 0; i < (size_t) numTempoFeatures; ++i)
            score += tempoModel[i].weight * (f[i] - tempoModel[i].mean) / tempoModel[i].spread;

        // On equal scores the stronger peak stays, as candidates come in descending order; without
        // candidates the default lag is returned.
        if (score > bestScore)
        {
            bestScore = score;
            chosen = lag;
        }
    }

    return chosen;
}

TempoChoice chooseTempo (const juce::StringArray& tokens, const Hints& hints, const std::vector<float>& onset,
                         double sampleRate, const ChromaFrames& chroma)
{
    const double frameRate = sampleRate / 128.0;
    const double framesPerMinute = 60.0 * frameRate;

    TempoChoice choice;
    choice.nameTempo = tempoFromName (tokens);
    // This default remains when the name or the hint decides, so lag then need not correspond to
    // tempo.
    choice.lag = 0.5 * frameRate;

    if (choice.nameTempo > 0.0)
        choice.tempo = choice.nameTempo;
    else if (isUsableTempo (hints.tempo))
        choice.tempo = hints.tempo;
    else
    {
        choice.lag = estimateTempo (onset, sampleRate, chroma);
        choice.tempo = framesPerMinute / choice.lag;
    }

    return choice;
}

} // namespace audiochords
