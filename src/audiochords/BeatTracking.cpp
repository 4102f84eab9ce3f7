/*
 * Finds the beat times of a song and sums the chroma between them. trackBeats either lays an even
 * grid from a hinted tempo or takes a period from beatPeriod and lets trackedBeatFrames pick the
 * best chain of onset frames; too few beats from either way give a regular grid instead.
 * beatChroma then walks the resulting times and the chroma frames together, and marks the range
 * that is loud enough to analyse. Periods are counted in onset frames of 128 samples, beat times
 * in seconds.
 */
#include "BeatTracking.h"

#include "Hints.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audiochords
{

namespace
{
    constexpr double trackingPenalty = 1500.0;
    constexpr double backwardExtension = 0.12;
    // Counted in beat times, so at least eight intervals.
    constexpr size_t minimumTrackedBeats = 9;
    constexpr float activeShare = 0.15f;

    // The end of the audio is always the last time, and stopping half a beat earlier keeps the
    // final interval from being too short. At 120 beats per minute and 2.1 s the times are 0, 0.5,
    // 1.0, 1.5 and 2.1.
    std::vector<double> regularGrid (double tempo, double duration)
    {
        const double spb = 60.0 / tempo;
        std::vector<double> times;

        for (double t = 0.0; t < duration - 0.5 * spb; t += spb)
            times.push_back (t);

        if (times.size() < 2)
            return { 0.0, duration };

        times.push_back (duration);
        return times;
    }
}

// A positive nameTempo wins over a usable hint, and the lag is used only when neither exists. At
// 11,025 Hz a tempo of 120 gives about 43.07 frames, with 22 and 86 as the shortest and longest
// distances.
BeatPeriod beatPeriod (const BeatSources& sources, double sampleRate)
{
    const double framesPerMinute = 60.0 * sampleRate / 128.0;

    BeatPeriod out;

    if (sources.nameTempo > 0.0)
        out.period = framesPerMinute / sources.nameTempo;
    else if (isUsableTempo (sources.hintTempo))
        out.period = framesPerMinute / sources.hintTempo;
    else
        out.period = sources.lag;

    // An unusable period is replaced by half a second, which is 120 beats per minute.
    if (! std::isfinite (out.period) || out.period < 2.0)
        out.period = 0.5 * sampleRate / 128.0;

    // The cap keeps both rounded values within the range of int.
    const double limit = (double) std::numeric_limits<int>::max() / 2.0;
    out.longest = roundHalfAway (std::min (2.0 * out.period, limit));
    out.shortest = std::max (1, roundHalfAway (std::min (0.5 * out.period, limit)));
    return out;
}

// Dynamic programming: each frame's score is its own onset strength plus the best earlier score
// less a penalty for straying from the period. Following previous back from a strong frame near
// the end gives the beats. The returned frames ascend, and the first may be slightly negative.
std::vector<double> trackedBeatFrames (const std::vector<float>& onset, double period)
{
    const auto n = (int) onset.size();

    // Written with a negation so that a NaN period is refused too.
    if (! (period >= 2.0) || n < 4)
        return {};

    double mean = 0.0;
    for (const auto value : onset)
        mean += (double) value;
    mean /= (double) n;

    double variance = 0.0;
    for (const auto value : onset)
        variance += ((double) value - mean) * ((double) value - mean);
    const double deviation = std::sqrt (variance / (double) n);

    // No distance beyond the signal can name a predecessor, so the window is cut there; that changes nothing
    // but keeps a period far longer than the signal from overflowing the window's bounds.
    const double limit = (double) n + 1.0;
    const int longest = roundHalfAway (std::min (2.0 * period, limit));
    const int shortest = std::max (1, roundHalfAway (std::min (0.5 * period, limit)));

    std::vector<double> penalty ((size_t) longest + 1, 0.0);
    for (int d = shortest; d <= longest; ++d)
    {
        // The logarithm makes the penalty depend on the ratio: zero at the period itself, and
        // about 721 at both half and double the period.
        const double distance = std::log ((double) d / period);
        penalty[(size_t) d] = trackingPenalty * (distance * distance);
    }

    std::vector<double> score ((size_t) n);
    std::vector<int> previous ((size_t) n);

    for (int t = 0; t < n; ++t)
    {
        // Dividing by the deviation makes the fixed penalty work alike for loud and quiet input;
        // the tiny addend avoids a division by zero on a flat signal.
        const double own = (double) onset[(size_t) t] / (deviation + 1e-9);

        bool found = false;
        double best = 0.0;
        int bestFrame = -1;

        // Starting no farther back than t keeps p from going negative. Distances run from far to
        // near and only a better value replaces the choice, so a tie keeps the farther frame.
        for (int d = std::min (longest, t); d >= shortest; --d)
        {
            const int p = t - d;
            const double value = score[(size_t) p] - penalty[(size_t) d];

            if (! found || value > best)
            {
                found = true;
                best = value;
                bestFrame = p;
            }
        }

        // A predecessor that would add nothing is refused, and the frame starts a new chain; the
        // -1 is what ends the walk back.
        if (found && best > 0.0)
        {
            score[(size_t) t] = own + best;
            previous[(size_t) t] = bestFrame;
        }
        else
        {
            score[(size_t) t] = own;
            previous[(size_t) t] = -1;
        }
    }

    int last = n - 1;
    // Only the last period is searched, so the chain reaches close to the end even if an earlier
    // frame scores higher.
    const auto lastPeriodStart = (int) std::max (0.0, (double) n - std::trunc (period));
    for (int t = lastPeriodStart; t < n; ++t)
        if (score[(size_t) t] > score[(size_t) last])
            last = t;

    std::vector<double> frames;
    for (int t = last; t >= 0; t = previous[(size_t) t])
        frames.push_back ((double) t);

    std::reverse (frames.begin(), frames.end());

    // Whole periods before the first tracked beat that still fall (nearly) inside the signal become beats too.
    std::vector<double> earlier;
    // With a period of 43 and a first beat at frame 38, frame -5 is added, since the limit is
    // -5.16; from frame 37 the result would be -6 and is left out. The list is built nearest
    // first, hence the reversed insertion.
    for (double first = frames.front(); first - period >= -backwardExtension * period; first -= period)
        earlier.push_back (first - period);

    frames.insert (frames.begin(), earlier.rbegin(), earlier.rend());
    return frames;
}

std::vector<double> trackBeats (const std::vector<float>& onset, double sampleRate, double duration,
                                const BeatSources& sources)
{
    std::vector<double> times;

    if (isUsableTempo (sources.hintTempo) && sources.gridFromStart)
    {
        const double step = 60.0 / sources.hintTempo;
        for (double t = 0.0; t < duration; t += step)
            times.push_back (t);
    }
    else
    {
        const auto period = beatPeriod (sources, sampleRate);

        // A frame's time is taken 256 samples after its start: frame 43 at 11,025 Hz lies at 5760
        // / 11025 = 0.522 s. The max moves a negative time to zero.
        for (const auto frame : trackedBeatFrames (onset, period.period))
            times.push_back (std::max (0.0, (128.0 * frame + 256.0) / sampleRate));
    }

    // This applies to the hinted grid as well: a tempo of 120 over 4 s gives eight beats and is
    // replaced by a grid at resultTempo.
    if (times.size() < minimumTrackedBeats)
        return regularGrid (sources.resultTempo, duration);

    return times;
}

BeatChroma beatChroma (const std::vector<double>& beatTimes, const ChromaFrames& frames)
{
    BeatChroma out;

    const int intervals = std::max (0, (int) beatTimes.size() - 1);
    out.treble.assign ((size_t) intervals, Chroma {});
    out.bass.assign ((size_t) intervals, Chroma {});
    out.energy.assign ((size_t) intervals, 0.0f);

    // The frame index only moves forward through all the intervals, so both beatTimes and
    // frames.times must ascend.
    size_t frame = 0;
    const auto frameCount = (size_t) frames.size();

    for (int i = 0; i < intervals; ++i)
    {
        const double from = beatTimes[(size_t) i];
        const double to = beatTimes[(size_t) i + 1];

        // Frames before the first beat are skipped. Each interval includes its start but not its
        // end, so a frame exactly on a beat counts once, in the later interval.
        while (frame < frameCount && frames.times[frame] < from)
            ++frame;

        auto& treble = out.treble[(size_t) i];
        auto& bass = out.bass[(size_t) i];

        for (; frame < frameCount && frames.times[frame] < to; ++frame)
        {
            for (size_t c = 0; c < 12; ++c)
            {
                treble[c] += frames.treble[frame][c];
                bass[c] += frames.bass[frame][c];
            }
        }

        float energy = 0.0f;
        for (size_t c = 0; c < 12; ++c)
            energy += treble[c];

        out.energy[(size_t) i] = energy;
    }

    float largest = 0.0f;
    bool any = false;

    for (const auto energy : out.energy)
    {
        if (! any || energy > largest)
            largest = energy;
        any = true;
    }

    // Also reached with fewer than two beats, which leave no interval.
    if (! any || largest <= 0.0f)
    {
        out.silent = true;
        out.first = 0;
        out.last = -1;
        return out;
    }

    const float threshold = activeShare * largest;

    out.silent = false;
    out.first = 0;
    // No bound is needed, because the loudest interval itself reaches the threshold. Energies 1,
    // 2, 10, 8, 1 give a threshold of 1.5, first = 1 and last = 3; a quiet interval between those
    // two would stay in the range.
    while (out.energy[(size_t) out.first] < threshold)
        ++out.first;

    out.last = intervals - 1;
    while (out.last > out.first && out.energy[(size_t) out.last] < threshold)
        --out.last;

    return out;
}

} // namespace audiochords
