#pragma once

#include <cstdint>

namespace notation
{
    /** Bounds of a music-font symbol's outline in staff spaces, origin on the baseline, y down. */
    struct GlyphBox
    {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    };

    /** Where the engraver learns the size of a symbol: the music font in the program, a fixed table in tests. */
    class GlyphMetrics
    {
    public:
        virtual ~GlyphMetrics() = default;

        /** The bounds of the symbol; all zero when the font has no outline for it. */
        virtual GlyphBox box (std::uint32_t codePoint) const = 0;
    };

    /** The SMuFL code points the score draws. */
    namespace glyphs
    {
        inline constexpr std::uint32_t brace = 0xE000;
        inline constexpr std::uint32_t gClef = 0xE050;
        inline constexpr std::uint32_t gClef8vb = 0xE052;
        inline constexpr std::uint32_t fClef = 0xE062;
        inline constexpr std::uint32_t timeSig0 = 0xE080;
        inline constexpr std::uint32_t noteheadWhole = 0xE0A2;
        inline constexpr std::uint32_t noteheadHalf = 0xE0A3;
        inline constexpr std::uint32_t noteheadBlack = 0xE0A4;
        inline constexpr std::uint32_t augmentationDot = 0xE1E7;
        inline constexpr std::uint32_t flag8thUp = 0xE240;
        inline constexpr std::uint32_t flag8thDown = 0xE241;
        inline constexpr std::uint32_t flag16thUp = 0xE242;
        inline constexpr std::uint32_t flag16thDown = 0xE243;
        inline constexpr std::uint32_t flag32ndUp = 0xE244;
        inline constexpr std::uint32_t flag32ndDown = 0xE245;
        inline constexpr std::uint32_t flat = 0xE260;
        inline constexpr std::uint32_t natural = 0xE261;
        inline constexpr std::uint32_t sharp = 0xE262;
        inline constexpr std::uint32_t doubleSharp = 0xE263;
        inline constexpr std::uint32_t doubleFlat = 0xE264;
        inline constexpr std::uint32_t restWhole = 0xE4E3;
        inline constexpr std::uint32_t restHalf = 0xE4E4;
        inline constexpr std::uint32_t restQuarter = 0xE4E5;
        inline constexpr std::uint32_t rest8th = 0xE4E6;
        inline constexpr std::uint32_t rest16th = 0xE4E7;
        inline constexpr std::uint32_t rest32nd = 0xE4E8;
        inline constexpr std::uint32_t tuplet3 = 0xE883;

        /** Every code point above, for checking that a font holds them all. */
        inline constexpr std::uint32_t all[] = {
            brace, gClef, gClef8vb, fClef,
            0xE080, 0xE081, 0xE082, 0xE083, 0xE084, 0xE085, 0xE086, 0xE087, 0xE088, 0xE089,
            noteheadWhole, noteheadHalf, noteheadBlack, augmentationDot,
            flag8thUp, flag8thDown, flag16thUp, flag16thDown, flag32ndUp, flag32ndDown,
            flat, natural, sharp, doubleSharp, doubleFlat,
            restWhole, restHalf, restQuarter, rest8th, rest16th, rest32nd, tuplet3
        };
    }
}
