#pragma once

namespace audiochords
{

/** One pitched note of a Standard MIDI File, in seconds. */
struct MidiNote
{
    double start = 0.0;
    double end = 0.0;
    int note = 60;         // MIDI note number
    float velocity = 0.0f; // 0..1
};

} // namespace audiochords
