/*
 * Turns an audio file into a short mono signal at a low rate. decodeAudioFile offers the file to
 * the registered formats; when they refuse an .mp3 it loads the bytes, looks for the first frame
 * sync and offers the formats what follows from memory. The opened reader's rate, channels and
 * length are checked before anything is sized from them. Samples are then read block by block,
 * mixed to one channel and averaged in groups, and a failure or a cancel returns an error code
 * without samples.
 */
#include "AudioFileDecoder.h"

#include "AnalysisResult.h"
#include "AudioFormats.h"
#include "Rounding.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace audiochords
{

namespace
{
    // The output rate is only near this value, because the reduction is by a whole factor.
    constexpr double analysisRate = 11025.0;
    constexpr double longestSeconds = 240.0;
    // Input samples per read, and so the distance between two looks at the cancel flag: about 1.5
    // s of audio at 44,100 Hz.
    constexpr int blockSize = 65536;

    std::unique_ptr<juce::AudioFormatReader> openWithFormats (const juce::File& file,
                                                             const std::vector<AudioFormatEntry>& formats)
    {
        for (auto& entry : formats)
        {
            if (! entry.format->canHandleFile (file))
                continue;

            // A stream is opened anew for each format, because createReaderFor takes it over and,
            // with true, deletes it when the format refuses the content.
            auto stream = std::make_unique<juce::FileInputStream> (file);
            if (! stream->openedOk())
                continue;

            if (auto* reader = entry.format->createReaderFor (stream.release(), true))
                return std::unique_ptr<juce::AudioFormatReader> (reader);
        }

        return {};
    }

    // The bytes are owned by the caller and outlive the reader, so the stream reads them in place.
    std::unique_ptr<juce::AudioFormatReader> openFromMemory (const void* data, size_t size,
                                                            const std::vector<AudioFormatEntry>& formats)
    {
        // The false means the bytes are not copied. One stream serves all the formats in turn, so
        // it has to survive a refusal.
        auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);

        for (auto& entry : formats)
        {
            // A format that refused the data may have moved the read position while probing.
            stream->setPosition (0);
            // Passing false leaves the stream alive on failure, so the unique_ptr keeps owning it
            // until a reader accepts it.
            if (auto* reader = entry.format->createReaderFor (stream.get(), false))
            {
                stream.release(); // the reader owns it now
                return std::unique_ptr<juce::AudioFormatReader> (reader);
            }
        }

        return {};
    }

    DecodedAudio failed (const char* code)
    {
        DecodedAudio decoded;
        decoded.error = code;
        return decoded;
    }
}

// At 48,000 Hz the ratio is 4.35, so the factor is 4 and the output runs at 12,000 Hz. At 8,000 Hz
// the ratio rounds to 1 and the rate stays as it is.
int decimationFactor (double sampleRate) noexcept
{
    return std::max (1, roundHalfEven (sampleRate / analysisRate));
}

std::optional<size_t> findFirstFrameSync (const uint8_t* data, size_t size) noexcept
{
    size_t start = 0;

    // The tag size takes seven bits from each of four bytes and leaves out the ten-byte header,
    // hence the + 10. Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the search starts at 267. A
    // start past the end skips the loop and yields nothing.
    if (size > 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        start = (((size_t) (data[6] & 0x7F) << 21) | ((size_t) (data[7] & 0x7F) << 14)
                 | ((size_t) (data[8] & 0x7F) << 7) | (size_t) (data[9] & 0x7F)) + 10;

    for (size_t p = start; p + 1 < size; ++p)
        if (data[p] == 0xFF && data[p + 1] > 0xDF)
            return p;

    return std::nullopt;
}

DecodedAudio decodeAudioFile (const juce::File& file, const std::atomic<bool>* cancelled)
{
    const auto formats = makeAudioFormats();
    auto reader = openWithFormats (file, formats);

    // Declared before the reader that may read it in place, so it is released after the reader.
    juce::MemoryBlock fileBytes;

    if (reader == nullptr && file.hasFileExtension ("mp3"))
    {
        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return failed (errors::format);

        stream.readIntoMemoryBlock (fileBytes, (ssize_t) maxMp3FallbackBytes);

        const auto* bytes = static_cast<const uint8_t*> (fileBytes.getData());
        const auto sync = findFirstFrameSync (bytes, fileBytes.getSize());
        if (! sync.has_value())
            return failed (errors::format);

        auto fallback = openFromMemory (bytes + *sync, fileBytes.getSize() - *sync, formats);
        reader = std::move (fallback);
    }

    if (reader == nullptr)
        return failed (errors::format);

    // From here on both ways of opening the file are treated alike. Channels beyond the second are
    // ignored.
    const double sampleRate = reader->sampleRate;
    const int channels = (int) std::min<unsigned int> (reader->numChannels, 2u);

    if (! (std::isfinite (sampleRate) && sampleRate > 0.0) || channels < 1 || reader->lengthInSamples < 0)
        return failed (errors::format);

    // Taking the minimum as double lets a fractional rate work; at 44,100 Hz the cap is 10,584,000
    // samples.
    const auto count = (juce::int64) std::min (longestSeconds * sampleRate, (double) reader->lengthInSamples);
    // Less than 0.3 s is refused, which is fewer than 13,230 samples at 44,100 Hz.
    if (count < (juce::int64) (0.3 * sampleRate))
        return failed (errors::tooShort);

    const int factor = decimationFactor (sampleRate);

    DecodedAudio decoded;
    decoded.decimation = factor;
    decoded.sampleRate = sampleRate / factor;
    decoded.samples.reserve ((size_t) (count / factor));

    juce::AudioBuffer<float> buffer (channels, blockSize);
    // The running sum lives outside the block loop because a group may span two blocks: with a
    // factor of 3, a block of 65,536 samples leaves one over. An incomplete group at the very end
    // is dropped, so the result holds count / factor samples, exactly what was reserved.
    float sum = 0.0f;
    int summed = 0;

    for (juce::int64 position = 0; position < count; position += blockSize)
    {
        // Relaxed order is enough, since the flag announces no other data. What was decoded so far
        // is discarded.
        if (cancelled != nullptr && cancelled->load (std::memory_order_relaxed))
            return failed (errors::cancelled);

        const int length = (int) std::min<juce::int64> (blockSize, count - position);

        reader->read (&buffer, 0, length, position, true, channels > 1);

        const float* left = buffer.getReadPointer (0);
        const float* right = channels > 1 ? buffer.getReadPointer (1) : nullptr;

        for (int i = 0; i < length; ++i)
        {
            sum += right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];

            if (++summed == factor)
            {
                decoded.samples.push_back (sum / (float) factor);
                sum = 0.0f;
                summed = 0;
            }
        }
    }

    return decoded;
}

} // namespace audiochords
