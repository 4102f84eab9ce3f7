// libFuzzer target for the saved state reader: every input goes through the plain reader and through a
// processor's setStateInformation; whatever a processor takes in must be written so that it reads back to itself.

#include <engine/engine.h>
#include <state/state.h>

#include <cstdint>
#include <limits>

namespace
{
    struct Harness
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        ChordPlayerProcessor processor;
        juce::MemoryBlock initial;

        Harness() { processor.getStateInformation (initial); }
    };

    Harness& harness()
    {
        // Never destroyed: the processor's loader threads would otherwise be torn down after the runtime.
        static auto* instance = new Harness();
        return *instance;
    }

    juce::MemoryBlock stateOf (ChordPlayerProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    const auto decoded = savedstate::readState (data, size, {});
    savedstate::reducedState (data, size, savedstate::Reduction::section);

    auto& h = harness();
    h.processor.setStateInformation (h.initial.getData(), (int) h.initial.getSize());
    const auto before = stateOf (h.processor);

    h.processor.setStateInformation (data, (int) size);
    const auto written = stateOf (h.processor);

    if (! decoded.has_value())
    {
        if (written != before)
            __builtin_trap();    // a block that does not decode changed the processor

        return 0;
    }

    h.processor.setStateInformation (written.getData(), (int) written.getSize());

    if (stateOf (h.processor) != written)
        __builtin_trap();        // what was taken in does not read back to itself

    return 0;
}
