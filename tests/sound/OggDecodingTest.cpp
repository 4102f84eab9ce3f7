#include <sound/sound.h>

#include <gtest/gtest.h>

namespace
{
    juce::MemoryBlock fixture (const char* name)
    {
        juce::MemoryBlock block;
        juce::File (QUORVELLE_TEST_DATA).getChildFile ("ogg").getChildFile (name).loadFileAsData (block);
        return block;
    }

    juce::uint32 oggCrc (const juce::uint8* data, size_t size)
    {
        juce::uint32 crc = 0;

        for (size_t i = 0; i < size; ++i)
        {
            crc ^= (juce::uint32) data[i] << 24;

            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }

        return crc;
    }

    /** Rewrites the granule position of the stream's last page, which is where the decoder takes the stream's
        length from, and seals the page again with its checksum. */
    void claimLength (juce::MemoryBlock& block, juce::int64 granule)
    {
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        const auto size = block.getSize();
        size_t last = 0;

        for (size_t i = 0; i + 27 <= size; ++i)
            if (std::memcmp (bytes + i, "OggS", 4) == 0)
                last = i;

        auto* page = bytes + last;
        const auto segments = page[26];
        size_t pageSize = 27u + segments;

        for (int s = 0; s < segments; ++s)
            pageSize += page[27 + s];

        ASSERT_EQ (last + pageSize, size);

        for (int b = 0; b < 8; ++b)
            page[6 + b] = (juce::uint8) ((granule >> (8 * b)) & 0xff);

        std::memset (page + 22, 0, 4);
        const auto crc = oggCrc (page, pageSize);

        for (int b = 0; b < 4; ++b)
            page[22 + b] = (juce::uint8) ((crc >> (8 * b)) & 0xff);
    }
}

TEST (OggDecoding, AStreamClaimingAnImplausibleLengthIsRefused)
{
    auto honest = fixture ("long_tone.ogg");
    samples::DecodedAudio decoded;
    ASSERT_TRUE (samples::decodeOgg ({ honest.getData(), honest.getSize() }, decoded));
    const auto frames = decoded.audio.getNumSamples();
    ASSERT_GT (frames, 0);

    // Resealing the page with its own length changes nothing, so the rewrite itself is sound.
    auto resealed = fixture ("long_tone.ogg");
    claimLength (resealed, frames);
    ASSERT_TRUE (samples::decodeOgg ({ resealed.getData(), resealed.getSize() }, decoded));
    EXPECT_EQ (decoded.audio.getNumSamples(), frames);

    // Two billion frames (half a day of sound): the buffer would need about sixteen gigabytes.
    auto crafted = fixture ("long_tone.ogg");
    claimLength (crafted, 2000000000);
    EXPECT_FALSE (samples::decodeOgg ({ crafted.getData(), crafted.getSize() }, decoded));
    EXPECT_EQ (decoded.audio.getNumSamples(), 0);
}
