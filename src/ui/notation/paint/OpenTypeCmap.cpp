/*
 * Answers two questions about raw font bytes: which tag they start with, and whether a character
 * has a real glyph. The lookup walks from the table directory to the 'cmap' table, picks one
 * Unicode subtable and hands it to the search for format 4 or 12. Reads go through Reader and
 * share one ok flag, which a read past the end clears and nothing sets again, so a result counts
 * only while ok is still true.
 */
#include "OpenTypeCmap.h"

namespace notation
{
    namespace
    {
        // Big-endian reads that refuse to leave the buffer.
        struct Reader
        {
            const std::uint8_t* bytes;
            std::size_t size;

            bool has (std::size_t offset, std::size_t count) const noexcept
            {
                // The offset is compared first because size - offset is unsigned and would wrap to
                // a huge number for an offset past the end.
                return offset <= size && count <= size - offset;
            }

            std::uint32_t u16 (std::size_t offset, bool& ok) const noexcept
            {
                if (! has (offset, 2))
                {
                    ok = false;
                    return 0;
                }

                return (std::uint32_t) bytes[offset] << 8 | bytes[offset + 1];
            }

            std::uint32_t u32 (std::size_t offset, bool& ok) const noexcept
            {
                if (! has (offset, 4))
                {
                    ok = false;
                    return 0;
                }

                return (std::uint32_t) bytes[offset] << 24 | (std::uint32_t) bytes[offset + 1] << 16
                       | (std::uint32_t) bytes[offset + 2] << 8 | bytes[offset + 3];
            }
        };

        bool format4Maps (const Reader& r, std::size_t table, std::uint32_t cp, bool& ok) noexcept
        {
            // Format 4 stores 16-bit codes, so anything above 0xFFFF cannot be in it.
            if (cp > 0xFFFF)
                return false;

            // The field holds twice the segment count.
            const auto segCount = r.u16 (table + 6, ok) / 2;
            const auto ends = table + 14;
            // The extra 2 skips the padding word between the end codes and the start codes.
            const auto starts = ends + 2 * segCount + 2;
            const auto deltas = starts + 2 * segCount;
            const auto rangeOffsets = deltas + 2 * segCount;

            for (std::size_t i = 0; i < segCount && ok; ++i)
            {
                const auto end = r.u16 (ends + 2 * i, ok);

                // Segments are sorted by end code, so the first one ending at or after cp is the
                // only one that can hold it; if that one starts later, cp lies in a gap.
                if (cp > end)
                    continue;

                const auto start = r.u16 (starts + 2 * i, ok);

                if (cp < start)
                    return false;

                const auto delta = r.u16 (deltas + 2 * i, ok);
                const auto rangeOffset = r.u16 (rangeOffsets + 2 * i, ok);

                // The sum wraps at 16 bits: code 0x41 with delta 0xFFE3 gives 0x10024, which is
                // glyph 0x24.
                if (rangeOffset == 0)
                    return ((cp + delta) & 0xFFFF) != 0;

                // The range offset counts from its own word in the array, not from the start of
                // the table.
                const auto glyphAt = rangeOffsets + 2 * i + rangeOffset + 2 * (cp - start);
                const auto glyph = r.u16 (glyphAt, ok);
                return ok && glyph != 0 && ((glyph + delta) & 0xFFFF) != 0;
            }

            return false;
        }

        bool format12Maps (const Reader& r, std::size_t table, std::uint32_t cp, bool& ok) noexcept
        {
            const auto groups = r.u32 (table + 12, ok);

            // A damaged count can be enormous; the ok test ends the loop at the first group
            // outside the buffer.
            for (std::size_t i = 0; i < groups && ok; ++i)
            {
                const auto group = table + 16 + 12 * i;
                const auto start = r.u32 (group, ok);
                const auto end = r.u32 (group + 4, ok);

                if (cp >= start && cp <= end)
                    return ok && r.u32 (group + 8, ok) + (cp - start) != 0;
            }

            return false;
        }
    }

    std::uint32_t openTypeTag (const void* data, std::size_t size) noexcept
    {
        bool ok = true;
        // Null data is given size 0, so the read fails and the tag is 0.
        const auto tag = Reader { static_cast<const std::uint8_t*> (data), data != nullptr ? size : 0 }.u32 (0, ok);
        return ok ? tag : 0;
    }

    bool fontMapsCodePoint (const void* data, std::size_t size, std::uint32_t codePoint) noexcept
    {
        if (data == nullptr)
            return false;

        const Reader r { static_cast<const std::uint8_t*> (data), size };
        bool ok = true;
        const auto numTables = r.u16 (4, ok);
        std::size_t cmap = 0;

        for (std::size_t i = 0; i < numTables && ok; ++i)
        {
            const auto record = 12 + 16 * i;

            if (r.u32 (record, ok) == 0x636D6170)   // 'cmap'
            {
                cmap = r.u32 (record + 8, ok);
                break;
            }
        }

        // An offset of 0 stands for "no such table", since the file header occupies that place.
        if (! ok || cmap == 0)
            return false;

        const auto subtables = r.u16 (cmap + 2, ok);
        std::size_t best = 0;
        std::uint32_t bestFormat = 0;

        for (std::size_t i = 0; i < subtables && ok; ++i)
        {
            const auto record = cmap + 4 + 8 * i;
            const auto platform = r.u16 (record, ok);
            const auto encoding = r.u16 (record + 2, ok);
            const auto unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));

            if (! unicode)
                continue;

            const auto table = cmap + r.u32 (record + 4, ok);
            const auto format = r.u16 (table, ok);

            // Format 12 replaces format 4 and is never replaced by it, because it also covers
            // codes above 0xFFFF.
            if (ok && (format == 12 || (format == 4 && bestFormat != 12)))
            {
                best = table;
                bestFormat = format;
            }
        }

        if (! ok || bestFormat == 0)
            return false;

        const auto maps = bestFormat == 12 ? format12Maps (r, best, codePoint, ok) : format4Maps (r, best, codePoint, ok);
        return ok && maps;
    }
}
