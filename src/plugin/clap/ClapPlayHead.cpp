/*
 * Turns the transport of a CLAP block into the position the processor asks for while it renders.
 * beginBlock stores the transport and puts the offset back to 0, so it comes before setOffset, and
 * getPosition works out the position from both at each call.
 */
#include "ClapPlayHead.h"

namespace clapwrapper
{
    void ClapPlayHead::beginBlock (const clap::event_transport* t, double rate, juce::int64 steady) noexcept
    {
        hasTransport = t != nullptr;
        if (hasTransport)
            transport = *t;

        // Keeps the divisor in getPosition above zero.
        sampleRate = rate > 0.0 ? rate : 44100.0;
        steadyTime = steady;
        offset = 0;
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
    {
        PositionInfo info;

        // A negative counter means that the host has none, so no sample time is given from it.
        if (steadyTime >= 0)
            info.setTimeInSamples (steadyTime + offset);

        if (! hasTransport)
            return info;

        const auto flags = transport.flags;
        const auto secondsIn = offset / sampleRate;
        const bool hasTempo = (flags & clap::transportHasTempo) != 0 && transport.tempo > 0.0;
        // The 120 only moves the beat position on; it is not reported as a tempo.
        const double tempo = hasTempo ? transport.tempo : 120.0;

        if (hasTempo)
            info.setBpm (tempo);

        if ((flags & clap::transportHasTimeSignature) != 0 && transport.tsig_num > 0 && transport.tsig_denom > 0)
            info.setTimeSignature (TimeSignature { (int) transport.tsig_num, (int) transport.tsig_denom });

        if ((flags & clap::transportHasBeatsTimeline) != 0)
        {
            // An offset of 22050 samples at 44100 Hz is 0.5 s, which at 120 BPM adds one beat.
            const auto beats = (double) transport.song_pos_beats / clap::fixedPointFactor;
            info.setPpqPosition (beats + secondsIn * tempo / 60.0);
            info.setPpqPositionOfLastBarStart ((double) transport.bar_start / clap::fixedPointFactor);
            info.setBarCount ((juce::int64) transport.bar_number);
        }

        if ((flags & clap::transportHasSecondsTimeline) != 0)
        {
            const auto seconds = (double) transport.song_pos_seconds / clap::fixedPointFactor + secondsIn;
            info.setTimeInSeconds (seconds);
            // Replaces the sample time taken from the steady counter, so that samples and seconds
            // name the same place in the song.
            info.setTimeInSamples ((juce::int64) std::llround (seconds * sampleRate));
        }

        if ((flags & clap::transportIsLoopActive) != 0)
        {
            info.setIsLooping (true);
            info.setLoopPoints (LoopPoints { (double) transport.loop_start_beats / clap::fixedPointFactor,
                                             (double) transport.loop_end_beats / clap::fixedPointFactor });
        }

        info.setIsPlaying ((flags & clap::transportIsPlaying) != 0);
        info.setIsRecording ((flags & clap::transportIsRecording) != 0);
        return info;
    }
}
