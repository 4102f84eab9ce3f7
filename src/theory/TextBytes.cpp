/*
 * Turns bytes of unknown encoding into a string. loadFile() passes a file's bytes to decode(),
 * which tries UTF-16 by its mark, then UTF-8 if isWellFormedUtf8() accepts the bytes, and last
 * Windows-1252, which has a character for any byte and so cannot fail.
 */
#include "TextBytes.h"

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace textbytes
{
    namespace
    {
        // Windows-1252 0x80 … 0x9F; the five unassigned bytes keep their C1 code points.
        constexpr std::array<juce::juce_wchar, 32> cp1252High {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178
        };

        juce::String fromWindows1252 (const unsigned char* bytes, size_t size)
        {
            std::vector<juce::juce_wchar> chars;
            chars.reserve (size + 1);

            for (size_t i = 0; i < size; ++i)
            {
                const auto b = bytes[i];
                // Only 0x80 to 0x9F need the table: 0x80 becomes U+20AC, while 0xE9 is already its
                // own code point.
                chars.push_back (b >= 0x80 && b < 0xA0 ? cp1252High[(size_t) (b - 0x80)] : (juce::juce_wchar) b);
            }

            chars.push_back (0);
            return juce::String (juce::CharPointer_UTF32 (chars.data()));
        }
    }

    bool isWellFormedUtf8 (const char* data, size_t size) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (data);

        for (size_t i = 0; i < size;)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            int extra;
            juce::juce_wchar c, lowest;

            // The lead byte sets how many bytes follow, its own payload bits and the smallest code
            // point that needs this length. A stray continuation byte (0x80 to 0xBF) matches no
            // pattern and is rejected.
            if ((lead & 0xE0) == 0xC0)      { extra = 1; c = lead & 0x1F; lowest = 0x80; }
            else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; lowest = 0x800; }
            else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; lowest = 0x10000; }
            else                            return false;

            // Written as a subtraction because i < size holds here, so it cannot wrap. E2 82 alone
            // gives 2 <= 2 and is rejected as cut short.
            if (size - i <= (size_t) extra)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = bytes[i + (size_t) k];
                if ((next & 0xC0) != 0x80)
                    return false;
                // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
                c = (c << 6) | (next & 0x3F);
            }

            // Overlong forms show up here: C0 AF decodes to 0x2F, below the 0x80 that two bytes
            // must reach.
            if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    juce::String decode (const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return {};

        const auto* bytes = static_cast<const unsigned char*> (data);

        // UTF-16 goes through the framework, which re-encodes every character it reads.
        if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
            return juce::String::createStringFromData (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

        // The UTF-16 test has to come before the cut at the first zero byte, since UTF-16 holds
        // ASCII characters with a zero byte each.
        if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        {
            bytes += 3;
            size -= 3;
        }

        // A text ends at its first zero byte, as the framework's strings do.
        if (const auto* zero = std::memchr (bytes, 0, size))
            size = (size_t) (static_cast<const unsigned char*> (zero) - bytes);

        const auto* chars = reinterpret_cast<const char*> (bytes);
        if (isWellFormedUtf8 (chars, size))
            return juce::String::fromUTF8 (chars, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

        return fromWindows1252 (bytes, size);
    }

    juce::String loadFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return {};

        return decode (bytes.getData(), bytes.getSize());
    }
}
