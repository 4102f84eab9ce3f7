#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace blockrenders
{
    /** `length` mono samples of an engine rendered in calls of at most `blockSize`; `render (out, count, done)`
        renders the next `count` samples into `out`, `done` being the samples already rendered.
    */
    template <typename Render>
    std::vector<float> inBlocks (int length, int blockSize, Render&& render)
    {
        std::vector<float> out ((size_t) length);
        for (int done = 0; done < length; done += blockSize)
            render (out.data() + done, std::min (blockSize, length - done), done);
        return out;
    }

    inline float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (const auto s : samples)
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    /** The largest difference between two renders, relative to the reference's peak. */
    inline double worstDifference (const std::vector<float>& a, const std::vector<float>& reference)
    {
        double worst = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, (double) std::abs (a[i] - reference[i]));
        return worst / (double) peakOf (reference);
    }

    /** The largest absolute difference between two renders and the first sample where it occurs. */
    struct Difference
    {
        float worst = 0.0f;
        int at = 0;
    };

    inline Difference largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        Difference d;
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        {
            const auto difference = std::abs (a[i] - b[i]);
            if (difference > d.worst)
                d = { difference, (int) i };
        }
        return d;
    }
}
