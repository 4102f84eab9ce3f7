// Writes the fuzz targets' seeds into tests/fuzz/seeds/<target>/: a state and a preset of a fresh processor, a
// small samples file around the Ogg fixtures, a user style and rhythm, and some of the library's progressions.
// Run it by hand after a format changes: build-fuzz/fuzz/fuzz_seed_writer tests/fuzz/seeds tests/data/ogg

#include <engine/engine.h>
#include <state/state.h>

#include <cstdio>

namespace
{
    // Creates the folder first, so the writer also works where no seeds exist yet. A file of the
    // same name is replaced, which makes a repeated run refresh the seeds.
    void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
    {
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (data, size);
    }

    void writeText (const juce::File& folder, const juce::String& name, const juce::String& text)
    {
        const auto utf8 = text.toStdString();
        write (folder, name, utf8.data(), utf8.size());
    }

    // Builds the archive in memory: a header of 12 bytes, a table with one entry per stream, then
    // the streams back to back. Names and streams share an index, so both lists must be filled in
    // the same order.
    juce::MemoryBlock samplesFile (const juce::File& oggFolder)
    {
        juce::Array<juce::MemoryBlock> streams;
        juce::StringArray names;

        for (const auto& file : oggFolder.findChildFiles (juce::File::findFiles, false, "*.ogg"))
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            streams.add (block);
            names.add (file.getFileNameWithoutExtension());
        }

        juce::MemoryOutputStream table;
        // Offsets count from the start of the file, so the whole table has to be measured before
        // the first entry is written. Each entry takes 2 bytes for the name length, the name, and
        // 8 + 4 bytes for offset and size. A single entry named "a" puts its stream at 12 + 2 + 1
        // + 12 = 27.
        juce::uint64 offset = 12;
        for (const auto& name : names)
            offset += 2 + (juce::uint64) name.getNumBytesAsUTF8() + 12;

        juce::MemoryOutputStream out;
        out.write ("QVSP", 4);
        out.writeInt (1);
        out.writeInt (names.size());

        for (int i = 0; i < names.size(); ++i)
        {
            out.writeShort ((short) names[i].getNumBytesAsUTF8());
            out.write (names[i].toRawUTF8(), names[i].getNumBytesAsUTF8());
            out.writeInt64 ((juce::int64) offset);
            out.writeInt ((int) streams[i].getSize());
            // The next stream starts where this one ends, which holds only while the loop below
            // writes them in table order without padding.
            offset += streams[i].getSize();
        }

        for (const auto& stream : streams)
            out.write (stream.getData(), stream.getSize());

        return out.getMemoryBlock();
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: fuzz_seed_writer SEEDS_FOLDER OGG_FOLDER\n");
        return 2;
    }

    // Has to outlive the processor, which is why the processor sits in an inner block and is
    // destroyed first.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // Relative arguments are resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File seeds (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File ogg (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    {
        ChordPlayerProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        write (seeds.getChildFile ("state_reader_fuzzer"), "fresh.state", state.getData(), state.getSize());

        const auto preset = presets::makeVstPreset (presets::reducedPresetState (state));
        write (seeds.getChildFile ("preset_file_fuzzer"), "fresh.vstpreset", preset.getData(), preset.getSize());
    }

    const auto archive = samplesFile (ogg);
    write (seeds.getChildFile ("samples_file_fuzzer"), "fixtures.samples", archive.getData(), archive.getSize());

    userstyle::Grid grid;
    grid.name = "Seed";
    grid.resize (2);
    // Fills every fourth step and moves one row down each time, wrapping at the last row: step 0
    // in row 0, step 4 in row 1.
    for (int step = 0; step < grid.numSteps(); step += 4)
        grid.rows[(size_t) (step / 4) % userstyle::Grid::numRows][(size_t) step] = 2;
    grid.soft[0][0] = true;
    writeText (seeds.getChildFile ("user_files_fuzzer"), "style.qvstyle", userstyle::toJson (grid));

    melody::UserRhythm rhythm;
    rhythm.reset (16);
    rhythm.name = "Seed";
    rhythm.resize (2, 12);
    writeText (seeds.getChildFile ("user_files_fuzzer"), "rhythm.qvrhythm", melody::writeRhythm (rhythm));

    // The first byte picks the numerals' key, the second the key, the third the mode; the text follows.
    int written = 0;
    for (const auto& category : library::categories())
    {
        // Takes the first item of each category that has one, up to twelve files.
        if (category.items.empty() || written >= 12)
            continue;

        const juce::String text (juce::CharPointer_UTF8 (category.items.front().progression));
        juce::MemoryOutputStream out;
        out.writeByte ((char) (written % 12));
        // Steps of 5 modulo 12 reach all twelve keys in twelve files and mostly differ from the
        // first byte: file 3 gets the bytes 2, 10 and 2. The target strips these three bytes
        // before it decodes the text.
        out.writeByte ((char) ((written * 5) % 12));
        out.writeByte ((char) (written % 9));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        write (seeds.getChildFile ("progression_text_fuzzer"), "item" + juce::String (++written), out.getData(), out.getDataSize());
    }

    return 0;
}
