#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace audiochords
{

/** An audio file as the analysis reads it: mono, box-decimated to about 11,025 Hz, at most the first 240 s. */
struct DecodedAudio
{
    std::vector<float> samples;
    double sampleRate = 0.0; // the rate of samples: the file's rate divided by the decimation factor
    int decimation = 0;      // the factor R; 0 on failure
    juce::String error;      // errors::format or errors::tooShort; empty on success

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Reads an audio file for the analysis. Called on a job's thread; reads only the file. A raised cancel flag,
    polled between blocks, ends the reading with errors::cancelled. */
DecodedAudio decodeAudioFile (const juce::File& file, const std::atomic<bool>* cancelled = nullptr);

/** The decimation factor for a file rate: the nearest whole multiple of 11,025 Hz, halves to even, at least 1. */
int decimationFactor (double sampleRate) noexcept;

/** The MP3 fallback reads at most this many bytes of a file (an hour of 128 kbit/s audio, far beyond the 240 s the
    analysis takes), so a huge or mislabelled file cannot exhaust memory. */
inline constexpr size_t maxMp3FallbackBytes = 64u * 1024u * 1024u;

/** Where an MP3 stream's first frame starts: after an ID3v2 tag when the bytes begin with one, the first byte
    0xFF followed by a byte above 0xDF (the eleven frame-sync bits). Nothing when no such pair exists. */
std::optional<size_t> findFirstFrameSync (const uint8_t* data, size_t size) noexcept;

} // namespace audiochords
