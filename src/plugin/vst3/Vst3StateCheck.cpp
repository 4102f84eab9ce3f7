#include "Vst3StateCheck.h"

#include <cstdint>
#include <cstring>

namespace vst3state
{
    bool isSafeForWrapper (const void* data, size_t size) noexcept
    {
        const auto identifierLength = std::strlen (privateDataIdentifier);
        const auto sizeField = sizeof (std::uint64_t);

        // Too short for the wrapper to look for its private data: it hands the block on untouched.
        if (data == nullptr || size < identifierLength + sizeField)
            return true;

        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto* tail = bytes + size - identifierLength;

        if (std::memcmp (tail, privateDataIdentifier, identifierLength) != 0)
        {
            // The wrapper decodes the tail as UTF-8 to compare it: a lead byte whose sequence would end at or
            // past the block's end makes the decoder step beyond the buffer.
            for (size_t i = 0; i < identifierLength; ++i)
            {
                const auto byte = tail[i];
                const size_t following = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : 0;
                if (following > 0 && i + following >= identifierLength)
                    return false;
            }

            return true;
        }

        std::uint64_t privateSize = 0;
        for (size_t i = 0; i < sizeField; ++i)
            privateSize |= (std::uint64_t) tail[(std::ptrdiff_t) i - (std::ptrdiff_t) sizeField] << (8 * i);

        // The wrapper takes the identifier, the size field, the private data and the zero count written before
        // it off the end; all of that must lie inside the block.
        const auto overhead = (std::uint64_t) (identifierLength + 2 * sizeField);
        return (std::uint64_t) size >= overhead && privateSize <= (std::uint64_t) size - overhead;
    }
}
