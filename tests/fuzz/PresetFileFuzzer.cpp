// libFuzzer target for preset files: the chunk reader of ".vstpreset" files, then the state it hands over read
// the way a preset load reads it.

#include <state/state.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto component = presets::componentStateOf (data, size);

    if (component.isEmpty())
        return 0;

    savedstate::readState (component.getData(), component.getSize(), {});
    presets::reducedPresetState (component);
    return 0;
}
