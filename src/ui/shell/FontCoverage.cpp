/*
 * Parses the table directory of a font file, then its character map, into one flag per Unicode
 * code point. The constructor does all the reading: it finds the tables, picks one map and hands
 * it to the matching format reader, which reports characters through add. Offsets and counts come
 * from the file, so they are compared with the bytes available before use. After construction the
 * object does not change, and covers is a plain lookup.
 */
#include "FontCoverage.h"

namespace
{
    constexpr juce::uint32 lastCodePoint = 0x10ffff;

    juce::uint32 read16 (const juce::uint8* p) noexcept { return (juce::uint32) ((p[0] << 8) | p[1]); }

    juce::uint32 read32 (const juce::uint8* p) noexcept
    {
        // Font data is big-endian. The bytes are widened before shifting, because a first byte of
        // 0x80 or more would not fit a signed int after a shift by 24.
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    }
}

FontCoverage::FontCoverage (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    if (size < 12)
        return;

    const auto numTables = read16 (bytes + 4);
    const juce::uint8* cmap = nullptr;
    size_t cmapSize = 0;
    juce::uint32 unitsPerEm = 0;
    int ascender = 0, descender = 0;

    for (juce::uint32 i = 0; i < numTables; ++i)
    {
        // The directory starts after a 12-byte header with 16 bytes per table: the tag at 0, the
        // offset at 8 and the length at 12.
        const auto record = 12 + (size_t) i * 16;
        if (record + 16 > size)
            return;
        const auto offset = (size_t) read32 (bytes + record + 8);
        if (std::memcmp (bytes + record, "head", 4) == 0 && offset + 20 <= size)
            unitsPerEm = read16 (bytes + offset + 18);
        if (std::memcmp (bytes + record, "hhea", 4) == 0 && offset + 8 <= size)
        {
            // Both metrics are signed 16-bit values; the descender is usually negative, so without
            // the cast it would read as a large positive number.
            ascender = (juce::int16) read16 (bytes + offset + 4);
            descender = (juce::int16) read16 (bytes + offset + 6);
        }
        if (std::memcmp (bytes + record, "cmap", 4) == 0)
        {
            const auto length = (size_t) read32 (bytes + record + 12);
            if (offset >= size)
                return;
            cmap = bytes + offset;
            // A length that runs past the end of the file is cut to the bytes present.
            cmapSize = juce::jmin (length, size - offset);
        }
    }

    // With 2,048 units per em, ascender 1,900 and descender -500, the share is 2,048 / 2,400 =
    // 0.85.
    if (unitsPerEm > 0 && ascender - descender > 0)
        em = (float) unitsPerEm / (float) (ascender - descender);

    if (cmap == nullptr || cmapSize < 4)
        return;

    // Prefer the full-range map (format 12), else the Basic Multilingual Plane map (format 4).
    const juce::uint8* best4 = nullptr;
    const juce::uint8* best12 = nullptr;
    size_t size4 = 0, size12 = 0;
    const auto numMaps = read16 (cmap + 2);

    for (juce::uint32 i = 0; i < numMaps; ++i)
    {
        const auto record = 4 + (size_t) i * 8;
        if (record + 8 > cmapSize)
            break;
        const auto platform = read16 (cmap + record);
        const auto encoding = read16 (cmap + record + 2);
        const auto offset = (size_t) read32 (cmap + record + 4);
        if (offset + 4 > cmapSize)
            continue;
        // Platform 0 is Unicode; platform 3 is Windows, where encoding 1 covers the Basic
        // Multilingual Plane and 10 the full range. Other maps use different character numbers.
        const auto unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (! unicode)
            continue;
        const auto format = read16 (cmap + offset);
        if (format == 12 && best12 == nullptr)
        {
            best12 = cmap + offset;
            size12 = cmapSize - offset;
        }
        else if (format == 4 && best4 == nullptr)
        {
            best4 = cmap + offset;
            size4 = cmapSize - offset;
        }
    }

    mapped.assign (lastCodePoint + 1, false);
    if (best12 != nullptr)
        readFormat12 (best12, size12);
    else if (best4 != nullptr)
        readFormat4 (best4, size4);
}

void FontCoverage::add (juce::uint32 character) noexcept
{
    // Skipping characters already flagged keeps count the number of distinct ones, even when
    // segments or groups overlap.
    if (character <= lastCodePoint && ! mapped[character])
    {
        mapped[character] = true;
        ++count;
    }
}

void FontCoverage::readFormat4 (const juce::uint8* table, size_t size)
{
    if (size < 14)
        return;
    const auto segments = (size_t) read16 (table + 6) / 2;
    const auto ends = table + 14;
    // The 2 extra bytes step over a padding field between the end codes and the start codes.
    const auto starts = ends + segments * 2 + 2;
    const auto deltas = starts + segments * 2;
    const auto rangeOffsets = deltas + segments * 2;
    if ((size_t) (rangeOffsets + segments * 2 - table) > size)
        return;

    for (size_t s = 0; s < segments; ++s)
    {
        const auto start = read16 (starts + s * 2), end = read16 (ends + s * 2);
        const auto delta = read16 (deltas + s * 2), rangeOffset = read16 (rangeOffsets + s * 2);
        // 0xffff is left out because the closing segment of the format uses it as an end marker.
        for (auto c = start; c <= end && c != 0xffff; ++c)
        {
            juce::uint32 glyph = 0;
            if (rangeOffset == 0)
            {
                // The delta works modulo 65,536, which allows negative shifts: character 65 with
                // delta 65,476 gives 65,541, which wraps to glyph 5.
                glyph = (c + delta) & 0xffff;
            }
            else
            {
                // The range offset counts from its own entry in the array, not from the table
                // start: offset 4 and the segment's second character lead to 6 bytes past that
                // entry.
                const auto at = rangeOffsets + s * 2 + rangeOffset + (c - start) * 2;
                if ((size_t) (at + 2 - table) > size)
                    continue;
                glyph = read16 (at);
                // Glyph 0 means missing and must stay 0; adding the delta would turn it into a
                // real glyph.
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xffff;
            }
            if (glyph != 0)
                add (c);
        }
    }
}

void FontCoverage::readFormat12 (const juce::uint8* table, size_t size)
{
    if (size < 16)
        return;
    const auto groups = (size_t) read32 (table + 12);
    for (size_t i = 0; i < groups; ++i)
    {
        const auto at = table + 16 + i * 12;
        if ((size_t) (at + 12 - table) > size)
            return;
        // Capping the end also bounds the loop, which could not finish for an end of 0xffffffff.
        const auto start = read32 (at), end = juce::jmin (read32 (at + 4), lastCodePoint), glyph = read32 (at + 8);
        for (auto c = start; c <= end; ++c)
            if (glyph + (c - start) != 0)
                add (c);
    }
}

bool FontCoverage::covers (juce::juce_wchar character) const noexcept
{
    const auto c = (juce::uint32) character;
    // The size test also answers for an object that read no map, whose flags are empty.
    return c < mapped.size() && mapped[c];
}
