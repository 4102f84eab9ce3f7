#pragma once

namespace styles::drumPiece
{
    // Drum piece indices as the drum part numbers them (General MIDI note in the comment).
    inline constexpr int kick = 0;      // 36
    inline constexpr int snare = 1;     // 38
    inline constexpr int rim = 2;       // 37
    inline constexpr int clap = 3;      // 39
    inline constexpr int hhc = 4;       // 42, closed hi-hat
    inline constexpr int hhp = 5;       // 44, pedal hi-hat
    inline constexpr int hho = 6;       // 46, open hi-hat
    inline constexpr int toml = 7;      // 45
    inline constexpr int tomh = 8;      // 48
    inline constexpr int crash = 9;     // 49
    inline constexpr int ride = 10;     // 51
    inline constexpr int bell = 11;     // 53
    inline constexpr int tamb = 12;     // 54
    inline constexpr int cowbell = 13;  // 56
    inline constexpr int shaker = 14;   // 70
    inline constexpr int conga = 15;    // 63
    inline constexpr int claves = 16;   // 75

    inline constexpr int count = 17;
}
