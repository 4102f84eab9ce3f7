#pragma once

#include <cstddef>
#include <cstdint>

namespace notation
{
    /** The four-byte tag an OpenType font file starts with ("OTTO" for CFF outlines), or 0 when too short. */
    std::uint32_t openTypeTag (const void* data, std::size_t size) noexcept;

    /** True when the font's character map (a Unicode subtable of format 4 or 12) maps the code point to a
        glyph other than .notdef. Reads the file's bytes only; a damaged file maps nothing. */
    bool fontMapsCodePoint (const void* data, std::size_t size, std::uint32_t codePoint) noexcept;
}
