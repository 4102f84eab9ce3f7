// libFuzzer target for the user's own files: the same bytes read as a user style (".qvstyle") and as a melody
// rhythm (".qvrhythm"); whatever reads must write a text that reads back to the same value.

#include <theory/theory.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // Read as a file is read: well-formed UTF-8, else the Windows code page.
    const auto text = textbytes::decode (data, juce::jmin (size, (std::size_t) (1 << 24)));

    userstyle::Grid grid;
    if (userstyle::fromJson (text, grid))
    {
        const auto written = userstyle::toJson (grid);
        userstyle::Grid again;
        if (! userstyle::fromJson (written, again) || userstyle::toJson (again) != written)
            __builtin_trap();
    }

    melody::UserRhythm rhythm;
    if (melody::readRhythm (text, rhythm))
    {
        const auto written = melody::writeRhythm (rhythm);
        melody::UserRhythm again;
        if (! melody::readRhythm (written, again) || melody::writeRhythm (again) != written)
            __builtin_trap();
    }

    return 0;
}
