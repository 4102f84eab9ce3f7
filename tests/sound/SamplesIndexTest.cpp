/*
 * Checks how a samples file is found, validated and searched by entry name. Each file test writes
 * small files into scratch folders, lets openFirstValid walk the folders in order, and looks at
 * which file was adopted and what find returns. Byte-level helpers build headers and tables that
 * the fixture's valid-file builder would not produce. The remaining tests cover the list of search
 * folders and the warning for a missing file, both of which touch state shared by the whole
 * process.
 */
#include "SamplesFileFixture.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

using fixtures::bytesOf;
using fixtures::makeSamplesFile;
using fixtures::placeSamplesFile;
using fixtures::writeLittleEndian;

namespace
{
    // Writes the 12 header bytes alone, with no check that the count matches a table. The magic
    // must supply at least 4 characters.
    juce::MemoryBlock headerOnly (const char* magic, std::uint64_t version, std::uint64_t count)
    {
        juce::MemoryOutputStream out;
        out.write (magic, 4);
        writeLittleEndian (out, version, 4);
        writeLittleEndian (out, count, 4);
        return out.getMemoryBlock();
    }

    // One entry "x" whose data range is given outright, followed by `padding` bytes of data.
    juce::MemoryBlock singleEntry (std::uint64_t offset, std::uint64_t size, size_t padding)
    {
        // The table ends at byte 27: 12 for the header, then 2 + 1 + 8 + 4 for the entry. A range
        // is therefore valid when it starts at 27 or later and ends by 27 + padding.
        juce::MemoryOutputStream out;
        out.write ("QVSP", 4);
        writeLittleEndian (out, 1, 4);
        writeLittleEndian (out, 1, 4);
        writeLittleEndian (out, 1, 2);
        out.write ("x", 1);
        writeLittleEndian (out, offset, 8);
        writeLittleEndian (out, size, 4);
        for (size_t i = 0; i < padding; ++i)
            out.writeByte ('d');
        return out.getMemoryBlock();
    }

    // The name "good" marks this file, so a lookup tells whether it or another one was adopted.
    const juce::MemoryBlock goodFile = makeSamplesFile ({ { "good", bytesOf ("sound") } });
}

// A file with no entries is still valid: being open and having something to find are separate
// states.
TEST (SamplesIndex, HeaderWithNoEntriesIsAdopted)
{
    fixtures::ScratchFolder scratch;
    const auto bytes = headerOnly ("QVSP", 1, 0);
    ASSERT_EQ (bytes.getSize(), 12u);

    const auto index = samples::Index::openFirstValid ({ placeSamplesFile (scratch.sub ("a"), bytes) });

    EXPECT_TRUE (index.isOpen());
    EXPECT_EQ (index.size(), 0u);
    EXPECT_FALSE (index.find ("good"));
}

TEST (SamplesIndex, EntriesAreFoundByExactName)
{
    fixtures::ScratchFolder scratch;
    // The entry without data starts at 99, exactly the file's size (91 bytes of header and table,
    // then 3 + 5 of data), so an offset equal to the size has to be accepted.
    const auto bytes = makeSamplesFile ({ { "flute_24_ogg", bytesOf ("abc") },
                                          { "salamander_21_v0_ogg", bytesOf ("defgh") },
                                          { "empty", {} } });
    const auto index = samples::Index::openFirstValid ({ placeSamplesFile (scratch.sub ("a"), bytes) });
    ASSERT_TRUE (index.isOpen());

    const auto found = index.find ("salamander_21_v0_ogg");
    ASSERT_TRUE (found);
    // Entry data has no terminating zero, so the string is built from pointer and size.
    EXPECT_EQ (std::string (static_cast<const char*> (found.data), found.size), "defgh");

    // A find result is true when the name exists, even if its size is zero.
    EXPECT_TRUE (index.find ("empty"));
    EXPECT_EQ (index.find ("empty").size, 0u);
    EXPECT_FALSE (index.find ("Flute_24_ogg"));
    EXPECT_FALSE (index.find ("flute_24"));
}

TEST (SamplesIndex, DuplicateNameFindsTheFirstEntry)
{
    fixtures::ScratchFolder scratch;
    // The format allows repeated names, so a lookup that sorts or hashes them must still keep file
    // order for equal ones.
    const auto bytes = makeSamplesFile ({ { "kick", bytesOf ("first") }, { "kick", bytesOf ("second") } });
    const auto index = samples::Index::openFirstValid ({ placeSamplesFile (scratch.sub ("a"), bytes) });

    const auto found = index.find ("kick");
    ASSERT_TRUE (found);
    EXPECT_EQ (std::string (static_cast<const char*> (found.data), found.size), "first");
}

TEST (SamplesIndex, DamagedFileFallsBackToNextFolder)
{
    auto truncatedTable = makeSamplesFile ({ { "a", bytesOf ("1") }, { "b", bytesOf ("2") } });
    // Keeps the header, the first 15-byte entry and 3 bytes of the second, whose offset and size
    // are then gone.
    truncatedTable.setSize (12 + 15 + 3); // second entry cut in its name
    auto countTooHigh = makeSamplesFile ({ { "a", bytesOf ("1") } });
    // Byte 8 is the lowest byte of the count, which now promises two entries where the table holds
    // one.
    static_cast<unsigned char*> (countTooHigh.getData())[8] = 2;

    // With 3 bytes of padding the file is 30 long, so 27 + 4 is one too far and 27 + 3 just fits.
    // An offset of 100 fails even with size 0. The largest 64-bit offset plus 2 wraps round to 1,
    // so a plain sum compared with the file size would let it through.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "11 bytes", juce::MemoryBlock (headerOnly ("QVSP", 1, 0).getData(), 11) },
        { "empty file", {} },
        { "wrong magic", headerOnly ("QVSX", 1, 0) },
        { "wrong version", headerOnly ("QVSP", 2, 0) },
        { "data one byte past the end", singleEntry (27, 4, 3) },
        { "data ending at the end", singleEntry (27, 3, 3) }, // valid: the control case
        { "offset past the end", singleEntry (100, 0, 3) },
        { "offset and size that overflow", singleEntry (0xffffffffffffffffull, 2, 3) },
        { "table cut short", truncatedTable },
        { "count beyond the table", countTooHigh },
        { "huge count, no entries", headerOnly ("QVSP", 1, 0xffffffffull) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fixtures::ScratchFolder scratch;
        const auto damaged = placeSamplesFile (scratch.sub ("first"), c.bytes);
        // The valid file comes second, so adopting it proves that the first was rejected and the
        // search went on.
        const auto good = placeSamplesFile (scratch.sub ("second"), goodFile);

        const auto index = samples::Index::openFirstValid ({ damaged, good });
        ASSERT_TRUE (index.isOpen());

        // The control case is recognised by its text, so changing that text in the table means
        // changing it here too. It shows that singleEntry can build a valid file, which ties the
        // other rejections to their altered ranges.
        const bool controlCase = juce::String (c.what) == "data ending at the end";
        EXPECT_EQ (index.getFile(), (controlCase ? damaged : good).getChildFile ("Quorvelle.samples"));
        EXPECT_EQ (static_cast<bool> (index.find ("good")), ! controlCase);
    }
}

TEST (SamplesIndex, FolderNamedLikeTheFileIsSkipped)
{
    fixtures::ScratchFolder scratch;
    const auto first = scratch.sub ("first");
    first.getChildFile ("Quorvelle.samples").createDirectory();
    const auto good = placeSamplesFile (scratch.sub ("second"), goodFile);

    // The first folder holds a directory under the expected name, so existence alone is not
    // enough. The second exists, because sub creates it, but is empty.
    const auto index = samples::Index::openFirstValid ({ first, scratch.sub ("missing"), good });
    EXPECT_EQ (index.getFile(), good.getChildFile ("Quorvelle.samples"));
}

TEST (SamplesIndex, FirstValidFolderWinsOverLaterOnes)
{
    fixtures::ScratchFolder scratch;
    const auto earlier = placeSamplesFile (scratch.sub ("beside"), makeSamplesFile ({ { "early", {} } }));
    const auto later = placeSamplesFile (scratch.sub ("bundle"), goodFile);

    // A default File has no path and must be passed over without stopping the search.
    const auto index = samples::Index::openFirstValid ({ juce::File(), earlier, later });
    EXPECT_TRUE (index.find ("early"));
    EXPECT_FALSE (index.find ("good"));
}

TEST (SamplesIndex, NoValidFileLeavesTheIndexEmpty)
{
    fixtures::ScratchFolder scratch;
    const auto index = samples::Index::openFirstValid ({ placeSamplesFile (scratch.sub ("a"), headerOnly ("QVSX", 1, 0)),
                                                         scratch.sub ("b") });
    EXPECT_FALSE (index.isOpen());
    EXPECT_EQ (index.getFile(), juce::File());
    EXPECT_FALSE (index.find ("good"));
}

TEST (SamplesIndex, SearchFoldersFollowTheBundleLayout)
{
    const juce::File module ("/opt/host/Quorvelle.vst3/Contents/x86_64-linux/Quorvelle.so");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The variable belongs to the whole process, so its value is saved here and written back
    // before the first assertion, which could leave the test early.
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    setenv ("XDG_DATA_HOME", "/data/home", 1);
    const auto folders = samples::searchFolders (module);
    // A relative data folder is ignored in favour of .local/share in the home folder, checked at
    // position 4 below.
    setenv ("XDG_DATA_HOME", "relative/ignored", 1);
    const auto withRelativeData = samples::searchFolders (module);
    setenv ("XDG_DATA_HOME", previous.toRawUTF8(), 1);

    // The order is part of the contract, since the first valid file wins: the module's own bundle
    // and folder come before shared and per-user places.
    const juce::StringArray expected {
        "/opt/host/Quorvelle.vst3/Contents/Resources",
        "/opt/host/Quorvelle.vst3/Contents/x86_64-linux",
        "/usr/local/share/Dovrin Kestrane/Quorvelle",
        "/usr/share/Dovrin Kestrane/Quorvelle",
        "/data/home/Dovrin Kestrane/Quorvelle",
        "/opt/host/Quorvelle.vst3/Contents/x86_64-linux/Quorvelle.vst3/Contents/Resources",
        "/usr/lib/vst3/Quorvelle.vst3/Contents/Resources",
        "/usr/local/lib/vst3/Quorvelle.vst3/Contents/Resources",
        home.getChildFile (".vst3/Quorvelle.vst3/Contents/Resources").getFullPathName(),
    };

    ASSERT_EQ (folders.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (folders[i].getFullPathName(), expected[i]) << "folder " << i;

    EXPECT_EQ (withRelativeData[4], home.getChildFile (".local/share/Dovrin Kestrane/Quorvelle"));
}

TEST (SamplesIndex, MissingFileWarningIsGivenOncePerProcess)
{
    int shown = 0;
    juce::String text;
    const auto show = [&] (const juce::String& message)
    {
        ++shown;
        text = message;
    };

    // The warning is spent on the first call in the process, so this test relies on nothing having
    // asked for it earlier.
    samples::showMissingMessage (show);
    samples::showMissingMessage (show);

    // If a real samples file is installed on the machine, index() is open and no warning is due.
    EXPECT_EQ (shown, samples::index().isOpen() ? 0 : 1);
    if (shown == 1)
    {
        EXPECT_TRUE (text.startsWith (juce::String::fromUTF8 ("Не найден файл с семплами")));
    }
}
