// libFuzzer target for the library's progression text, read in every key and mode the first bytes choose.

#include <theory/theory.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;

    // Read as a file's text is read (well-formed UTF-8, else the Windows code page), from an aligned copy as a file's
    // bytes would be.
    const juce::MemoryBlock bytes (data + 3, juce::jmin (size - 3, (std::size_t) (1 << 20)));
    const auto text = textbytes::decode (bytes.getData(), bytes.getSize());

    theory::Progression chain;
    theory::parseProgression (chain, text, data[0] % 12, data[1] % 12, data[2] % 9);

    if (chain.count < 0 || chain.count > theory::Progression::capacity)
        __builtin_trap();

    return 0;
}
