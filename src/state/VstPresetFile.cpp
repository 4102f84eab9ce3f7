/*
 * Packs the processor's state into a VST3 preset container and unpacks it again. Writing runs from
 * getState through reducedPresetState and makeVstPreset to a file replacement. Reading loads the
 * file, lets componentStateOf collect the state bytes, and proves that they decode before setState
 * is called. The layout constants are shared by both directions, so a change to one must suit the
 * writer and the parser alike.
 */
#include "VstPresetFile.h"

#include "FileReplace.h"
#include "StateBlock.h"
#include "StateWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>

namespace presets
{
    namespace
    {
        constexpr size_t headerSize = 48;
        constexpr size_t listHeaderSize = 8;
        constexpr size_t entrySize = 20;
        constexpr juce::int64 componentStateOffset = 48;

        juce::String codeAsHex (juce::uint32 code)
        {
            // Widening from unsigned keeps a code with its top bit set positive, so it still gives
            // 8 digits; 0x4A2B is padded to "00004A2B".
            return juce::String::toHexString (static_cast<juce::int64> (code)).paddedLeft ('0', 8).toUpperCase();
        }

        bool hasId (const juce::uint8* at, const char* id)
        {
            // Compares four bytes without a terminator, so the caller must already know that four
            // bytes are readable.
            return std::memcmp (at, id, 4) == 0;
        }

        void writeId (juce::MemoryOutputStream& out, const char* id)
        {
            out.write (id, 4);
        }

        /** True when [offset, offset + length) lies inside a buffer of size bytes; no arithmetic can overflow. */
        bool rangeInside (juce::int64 offset, juce::int64 length, size_t size)
        {
            if (offset < 0 || length < 0)
                return false;

            const auto start = static_cast<juce::uint64> (offset);
            const auto count = static_cast<juce::uint64> (length);
            const auto total = static_cast<juce::uint64> (size);
            // The first test keeps total - start from wrapping. With size 100, offset 90 and
            // length 20, the test is 20 <= 10, which fails.
            return start <= total && count <= total - start;
        }
    }

    juce::String componentClassId()
    {
        // 16 + 8 + 8 characters make the 32 bytes that makeVstPreset copies without checking the
        // length.
        return "ABCDEF019182FAEB" + codeAsHex (JucePlugin_ManufacturerCode) + codeAsHex (JucePlugin_PluginCode);
    }

    juce::MemoryBlock reducedPresetState (const juce::MemoryBlock& state)
    {
        return savedstate::reducedState (state, savedstate::Reduction::preset);
    }

    juce::MemoryBlock makeVstPreset (const juce::MemoryBlock& componentState)
    {
        const auto stateSize = static_cast<juce::int64> (componentState.getSize());
        // The chunk list follows the state directly: 100 bytes of state put it at 148.
        const auto listOffset = componentStateOffset + stateSize;

        juce::MemoryBlock file;
        juce::MemoryOutputStream out (file, false);

        writeId (out, "VST3");
        out.writeInt (1);
        out.write (componentClassId().toRawUTF8(), 32);
        // Completes the header: 4 + 4 + 32 + 8 = 48 bytes, which is where componentStateOffset
        // says the state begins.
        out.writeInt64 (listOffset);

        if (! componentState.isEmpty())
            out.write (componentState.getData(), componentState.getSize());

        writeId (out, "List");
        // The number of entries that follow; it must change with them. The list takes 8 + 2 * 20 =
        // 48 bytes.
        out.writeInt (2);
        writeId (out, "Comp");
        out.writeInt64 (componentStateOffset);
        out.writeInt64 (stateSize);
        writeId (out, "Cont");
        out.writeInt64 (listOffset);
        out.writeInt64 (0);

        // The stream grows the block ahead of need; flushing trims it to the bytes written before
        // it is returned.
        out.flush();
        return file;
    }

    juce::MemoryBlock componentStateOf (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const juce::uint8*> (data);

        // The size test comes before hasId so that a short buffer is not read past its end.
        if (bytes == nullptr || size < headerSize || ! hasId (bytes, "VST3"))
            return {};

        // The list offset sits after the id, the version and the class id: 4 + 4 + 32 = 40.
        const auto listOffset = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (bytes + 40));

        if (! rangeInside (listOffset, static_cast<juce::int64> (listHeaderSize), size))
            return {};

        const auto list = static_cast<size_t> (listOffset);

        if (! hasId (bytes + list, "List"))
            return {};

        // Read as signed, so a negative count simply runs the loop zero times.
        const auto entryCount = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + list + 4));
        // Cannot wrap, because rangeInside has shown that the 8-byte list header fits at this
        // offset.
        const auto entriesSpace = size - list - listHeaderSize;

        juce::MemoryBlock collected;

        for (juce::int32 i = 0; i < entryCount; ++i)
        {
            const auto entryStart = static_cast<size_t> (i) * entrySize;

            // The count comes from the file, so the space decides. With 50 bytes, entries 0 and 1
            // fit; entry 2 starts at 40 with 10 left and ends the loop.
            if (entryStart > entriesSpace || entrySize > entriesSpace - entryStart)
                break;

            const auto* entry = bytes + list + listHeaderSize + entryStart;

            if (! hasId (entry, "Comp"))
                continue;

            const auto offset = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (entry + 4));
            const auto length = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (entry + 12));

            // An entry with a bad range is skipped without giving up the others; usable ones are
            // joined in list order.
            if (length != 0 && rangeInside (offset, length, size))
                collected.append (bytes + offset, static_cast<size_t> (length));
        }

        return collected;
    }

    juce::File vstPresetTarget (const juce::File& chosenFile)
    {
        // Choosing "Pad", "Pad.txt" or "Pad.vstpreset" leads to the same "Pad.vstpreset".
        return chosenFile.getParentDirectory().getChildFile (chosenFile.getFileNameWithoutExtension() + ".vstpreset");
    }

    bool writeVstPreset (const StateAccess& processor, const juce::File& chosenFile)
    {
        if (chosenFile == juce::File() || ! processor.getState)
            return false;

        juce::MemoryBlock state;
        processor.getState (state);

        return statefiles::replaceFileContent (vstPresetTarget (chosenFile), makeVstPreset (reducedPresetState (state)));
    }

    bool readPreset (const StateAccess& processor, const juce::File& file)
    {
        if (file.getFileExtension().equalsIgnoreCase (".aupreset") || ! processor.setState)
            return false;

        juce::MemoryBlock content;

        if (! file.existsAsFile() || ! file.loadFileAsData (content))
            return false;

        const auto state = componentStateOf (content.getData(), content.getSize());

        // setState takes an int size, so anything larger is refused before the narrowing cast
        // below.
        if (state.isEmpty() || state.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
            return false;

        const auto stateSize = static_cast<int> (state.getSize());

        // A trial decode whose result is dropped: it keeps undecodable bytes from reaching
        // setState, so a refusal leaves the current state alone.
        if (savedstate::decodeXml (state.getData(), state.getSize()) == nullptr)
            return false;

        processor.setState (state.getData(), stateSize);
        return true;
    }
}
