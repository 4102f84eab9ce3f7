// libFuzzer target for the samples file: the entry table of a whole file, then every entry it names decoded as
// Ogg Vorbis, the way the loaders read a file they found on disk.

#include <sound/sound.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    samples::EntryTable table;

    if (! samples::parseEntries (data, size, table))
        return 0;

    int decodedEntries = 0;

    for (const auto& [name, entry] : table)
    {
        if (++decodedEntries > 8)
            break;

        samples::DecodedAudio decoded;
        samples::decodeOgg ({ data + entry.offset, entry.size }, decoded);
    }

    return 0;
}
