#pragma once

namespace audiochords
{

/** One chord over a stretch of the analysed signal. */
struct Segment
{
    double start = 0.0; // seconds
    double end = 0.0;   // seconds
    int root = 0;       // pitch class 0..11
    int quality = 0;    // row of theory::qualities
};

} // namespace audiochords
