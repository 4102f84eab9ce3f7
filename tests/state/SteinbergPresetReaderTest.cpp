// Reads a written preset with Steinberg's own PresetFile from the VST3 SDK that comes with JUCE (compiled into
// the framework's VST3 code), so the layout is checked by a reader nobody here wrote.
#include "StateTestSupport.h"

#include <juce_core/juce_core.h>

// Limits the header to declarations, so the SDK's definitions are not compiled a second time in
// this test.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <vector>

// Writes a preset to disk, loads it into memory and compares what the SDK reader finds with the
// class ID and the reduced state.
TEST (SteinbergPresetReader, ReadsTheClassIdAndTheComponentStateBack)
{
    statetest::FakeProcessor processor;
    processor.state = statetest::makeSavedState();
    statetest::ScratchFolder scratch;

    const auto file = scratch.folder.getChildFile ("Song.vstpreset");
    ASSERT_TRUE (presets::writeVstPreset (processor.access(), file));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    // The stream works directly on the memory of bytes, which must therefore outlive it and stay
    // unchanged.
    Steinberg::MemoryStream stream (bytes.getData(), static_cast<Steinberg::TSize> (bytes.getSize()));
    Steinberg::Vst::PresetFile preset (&stream);
    // Has to come first: it reads the header and the chunk list that getClassID and getEntry
    // answer from.
    ASSERT_TRUE (preset.readChunkList());

    // Room for 32 hex digits and the closing zero.
    Steinberg::char8 id[33] {};
    preset.getClassID().toString (id);
    EXPECT_STREQ (id, "ABCDEF019182FAEB4B73746E5176726C");

    Steinberg::FUID expected;
    ASSERT_TRUE (expected.fromString ("ABCDEF019182FAEB4B73746E5176726C"));
    EXPECT_TRUE (preset.getClassID() == expected);

    const auto* component = preset.getEntry (Steinberg::Vst::kComponentState);
    ASSERT_NE (component, nullptr);

    const auto state = presets::reducedPresetState (processor.state);
    ASSERT_EQ (component->size, static_cast<Steinberg::TSize> (state.getSize()));
    // Moves the shared stream to the start of the component chunk, so the direct read below begins
    // at the right byte.
    ASSERT_TRUE (preset.seekToComponentState());

    std::vector<char> chunk (static_cast<size_t> (component->size));
    Steinberg::int32 read = 0;
    ASSERT_EQ (stream.read (chunk.data(), static_cast<Steinberg::int32> (chunk.size()), &read), Steinberg::kResultOk);
    ASSERT_EQ (read, static_cast<Steinberg::int32> (chunk.size()));
    EXPECT_EQ (juce::MemoryBlock (chunk.data(), chunk.size()), state);

    const auto* controller = preset.getEntry (Steinberg::Vst::kControllerState);
    ASSERT_NE (controller, nullptr);
    // The controller chunk is listed but empty. Its offset is the end of the component state,
    // after the 48-byte header.
    EXPECT_EQ (controller->size, 0);
    EXPECT_EQ (controller->offset, 48 + component->size);
}
