#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fixtures
{
    /** One entry of a hand-made samples file. */
    struct SampleFileEntry
    {
        std::string name;
        juce::MemoryBlock data;
    };

    inline void writeLittleEndian (juce::MemoryOutputStream& out, std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
    }

    /** The bytes of a valid samples file: header, entry table, then each entry's data in order. */
    inline juce::MemoryBlock makeSamplesFile (const std::vector<SampleFileEntry>& entries)
    {
        size_t tableSize = 0;
        for (const auto& entry : entries)
            tableSize += 14 + entry.name.size();

        juce::MemoryOutputStream out;
        out.write ("QVSP", 4);
        writeLittleEndian (out, 1, 4);
        writeLittleEndian (out, entries.size(), 4);

        auto dataOffset = 12 + tableSize;
        for (const auto& entry : entries)
        {
            writeLittleEndian (out, entry.name.size(), 2);
            out.write (entry.name.data(), entry.name.size());
            writeLittleEndian (out, dataOffset, 8);
            writeLittleEndian (out, entry.data.getSize(), 4);
            dataOffset += entry.data.getSize();
        }

        for (const auto& entry : entries)
            out.write (entry.data.getData(), entry.data.getSize());

        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock bytesOf (const std::string& text)
    {
        return { text.data(), text.size() };
    }

    /** A fresh empty folder under the test's temporary folder, removed at the end of the scope. */
    struct ScratchFolder
    {
        ScratchFolder()
            : folder (juce::File::createTempFile ("samples-fixture"))
        {
            folder.createDirectory();
        }

        ~ScratchFolder() { folder.deleteRecursively(); }

        juce::File sub (const juce::String& name) const
        {
            auto child = folder.getChildFile (name);
            child.createDirectory();
            return child;
        }

        juce::File folder;
    };

    /** Writes a samples file into a folder and returns the folder. */
    inline juce::File placeSamplesFile (const juce::File& folder, const juce::MemoryBlock& bytes)
    {
        folder.createDirectory();
        folder.getChildFile ("Quorvelle.samples").replaceWithData (bytes.getData(), bytes.getSize());
        return folder;
    }

    /** A short Ogg stream of tests/data/ogg, made by make-fixtures.sh with sox and oggenc. */
    inline juce::MemoryBlock fixtureOgg (const char* name)
    {
        juce::MemoryBlock block;
        juce::File (QUORVELLE_TEST_DATA).getChildFile ("ogg").getChildFile (name).loadFileAsData (block);
        return block;
    }

    /** Polls a condition that a loader thread makes true, for up to ten seconds. */
    template <typename Condition>
    bool waitFor (Condition condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return condition();
    }
}
