#include "TempoModel.h"

namespace audiochords
{

const std::array<TempoFeatureWeight, numTempoFeatures> tempoModel { {
    { 0.59522, 0.27843, 1.71307 },   // autocorrelation at the lag, relative to the largest
    { 0.3988, 0.19355, 0.27164 },    // autocorrelation at two beats, relative to the energy
    { 0.27573, 0.2012, 0.28743 },    // autocorrelation at one beat, relative to the energy
    { -0.20679, 0.48496, 0.9157 },   // octaves from 115 BPM
    { 0.27795, 0.24212, -1.40166 },  // its square
    { 0.45994, 0.25769, -0.26641 },  // its magnitude
    { 0.94038, 0.03166, -0.12154 },  // chroma similarity at 1 beat
    { 0.90398, 0.06546, 0.31576 },   // at 2 beats
    { 0.88508, 0.08934, 0.10455 },   // at 3 beats
    { 0.87747, 0.10155, 0.46346 },   // at 4 beats
    { 0.87274, 0.10757, -0.11758 },  // at 6 beats
    { 0.87928, 0.10272, 0.61379 },   // at 8 beats
    { 0.88146, 0.09582, 0.38724 },   // at 12 beats
    { 0.88734, 0.09754, 0.8051 },    // at 16 beats
    { 0.30873, 0.08941, 0.72061 },   // chord-change peakiness over 4 beat positions
    { 0.18595, 0.06594, 0.23913 },   // over 8 beat positions
    { 0.05962, 0.03166, 0.12154 },   // mean change between neighbouring beats
    { 0.09147, 0.09982, -0.11843 },  // share of changes above 0.15
} };

} // namespace audiochords
