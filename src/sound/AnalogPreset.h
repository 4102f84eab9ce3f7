#pragma once

#include <array>

namespace synth
{
    /** One preset of the analog engine (engine 8). Times in seconds, cutoffs in Hz, filter amounts in octaves. */
    struct AnalogPreset
    {
        int wave;            /**< Unison oscillators' waveform (see Waveform). */
        int osc2Wave;        /**< Second oscillator's waveform. */
        float osc2Level;     /**< 0 = no second oscillator. */
        float osc2Interval;  /**< Semitones above the note (fractions detune). */
        int voices;          /**< Unison oscillators, used up to 7. */
        float detune;        /**< Unison spread in cents, −detune/2 … +detune/2. */
        float spread;        /**< Stereo spread of the unison oscillators. */
        float subLevel;      /**< Square one octave down; 0 = off. */
        float width;         /**< Pulse width, fraction of the cycle. */
        float pwmRate;       /**< Hz. */
        float pwmDepth;      /**< 0 = no pulse-width modulation. */
        float cutoff;        /**< 15000 or more = no filter. */
        float resonance;     /**< 0 … 1. */
        float envAmount;
        float keyTrack;      /**< Octaves per octave from note 60. */
        float velAmount;     /**< Octaves per unit of velocity above 0.6. */
        float filterAttack, filterDecay, filterSustain, filterRelease;
        float attack, decay, sustainLevel, releaseTime;
        float pitchAmount;   /**< Semitones at note start, gliding to 0; 0 = off. */
        float pitchTime;
        float vibRate;       /**< Hz. */
        float vibDepth;      /**< Cents; 0 = off. */
        float vibDelay;
        float lfoRate;       /**< Filter LFO, Hz. */
        float lfoDepth;      /**< Octaves; 0 = off. */
        float drive;         /**< Saturation; 1 or less = off. */
        float level;         /**< The note's level factor. */
    };

    constexpr int numAnalogPresets = 14;

    /** The 14 presets of the analog engine, by preset number. */
    extern const std::array<AnalogPreset, numAnalogPresets> analogPresets;

    /** Presets 0-3, 6, 7 and 11-13 may sound in stereo; the others are mono whatever their spread. */
    constexpr bool isStereoAnalogPreset (int preset) noexcept
    {
        return preset >= 0 && preset < numAnalogPresets && ((14543 >> preset) & 1) != 0;
    }
}
