/*
 * Carries a processor's saved state over CLAP host streams and cuts a trailing record off states
 * copied out of the VST3 module. Both stream functions loop, since one call may move only part of
 * the bytes, and report failure as false. The trailer function touches no stream: it measures
 * backwards from the end of a complete block and returns a copy.
 */
#include "ClapState.h"

#include <cstring>

namespace clapwrapper
{
    namespace
    {
        /** Far above any saved state; a stream that goes on past it is broken. */
        constexpr std::uint64_t maximumStateBytes = 256u * 1024u * 1024u;

        /** How often a stream may hand back nothing in a row before writing gives up. */
        constexpr int maximumStalls = 16;

        const char* const trailerMagic = "JUCEPrivateData";
    }

    bool writeState (const juce::MemoryBlock& state, const clap::ostream& stream)
    {
        if (stream.write == nullptr)
            return false;

        const auto* data = static_cast<const char*> (state.getData());
        std::uint64_t written = 0;
        int stalls = 0;

        while (written < state.getSize())
        {
            const auto result = stream.write (&stream, data + written, state.getSize() - written);

            // A count above what was offered would push the total past the size, and the unsigned
            // subtraction would then wrap.
            if (result < 0 || (std::uint64_t) result > state.getSize() - written)
                return false;

            if (result == 0 && ++stalls > maximumStalls)
                return false;

            written += (std::uint64_t) result;
        }

        return true;
    }

    bool readState (const clap::istream& stream, juce::MemoryBlock& state)
    {
        state.reset();

        if (stream.read == nullptr)
            return false;

        char chunk[16384];

        for (;;)
        {
            const auto result = stream.read (&stream, chunk, sizeof (chunk));

            if (result == 0)
                return true;

            // The limit is tested before the append, so the block never grows past it.
            if (result < 0 || (std::uint64_t) result > sizeof (chunk)
                || state.getSize() + (std::uint64_t) result > maximumStateBytes)
            {
                state.reset();
                return false;
            }

            state.append (chunk, (std::size_t) result);
        }
    }

    juce::MemoryBlock withoutVst3Trailer (const juce::MemoryBlock& state)
    {
        // Layout after the processor's bytes: int64 zero, the record, int64 record size, the magic text.
        const auto magicSize = std::strlen (trailerMagic);
        const auto size = state.getSize();
        const auto* bytes = static_cast<const char*> (state.getData());

        if (size < magicSize + 2 * sizeof (juce::int64)
            || std::memcmp (bytes + size - magicSize, trailerMagic, magicSize) != 0)
            return state;

        juce::uint64 recordSize = 0;
        // Copied bytewise because the field may lie unaligned.
        std::memcpy (&recordSize, bytes + size - magicSize - sizeof (juce::int64), sizeof (recordSize));
        recordSize = juce::ByteOrder::swapIfBigEndian (recordSize);

        const auto trailerSize = magicSize + 2 * sizeof (juce::int64);
        // The size test above keeps this subtraction from wrapping; adding to an arbitrary record
        // size could overflow.
        if (recordSize > size - trailerSize)
            return state;

        // With the 15-character magic, a 131-byte state whose record is 40 bytes keeps 131 - 31 -
        // 40 = 60 bytes.
        return juce::MemoryBlock (bytes, (std::size_t) (size - trailerSize - recordSize));
    }
}
