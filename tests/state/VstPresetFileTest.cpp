/*
 * Checks the preset writer and reader byte by byte and through real files. The layout tested is a
 * 48-byte header, the reduced state of n bytes, then a list of 8 bytes plus 20 for each entry,
 * which makes 96 + n bytes with two entries. Writer tests go from the fake processor to a file in
 * the scratch folder; reader tests start from written files, damaged copies or files put together
 * by hand. Rejected input must also leave the restore count at zero.
 */
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
    constexpr const char* classId = "ABCDEF019182FAEB4B73746E5176726C";

    // Reads eight little-endian bytes at a byte offset, whatever the machine's own order. It does
    // no range check, so the block's size has to be asserted first.
    juce::int64 int64At (const juce::MemoryBlock& block, size_t offset)
    {
        return static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + offset));
    }

    juce::String idAt (const juce::MemoryBlock& block, size_t offset)
    {
        return juce::String (static_cast<const char*> (block.getData()) + offset, 4);
    }

    /** Builds preset files by hand, entry by entry, for the reader's malformed cases. */
    struct PresetBytes
    {
        juce::MemoryBlock bytes;

        // Writes the 48-byte header: 4 for the file ID, 4 for the version, 32 for the class ID and
        // 8 for the list offset. The offset is stored unchecked, so the caller works it out: with
        // n bytes of state to follow, the list starts at 48 + n. The stream trims the block to the
        // written length when it is destroyed, so later appends follow on directly.
        explicit PresetBytes (juce::int64 listOffset)
        {
            juce::MemoryOutputStream out (bytes, false);
            out.write ("VST3", 4);
            out.writeInt (1);
            out.write (classId, 32);
            out.writeInt64 (listOffset);
        }

        void append (const void* data, size_t size) { bytes.append (data, size); }
        void append (const juce::MemoryBlock& block) { bytes.append (block.getData(), block.getSize()); }

        // The count is stored as given and not compared with the entries that follow, which lets a
        // test claim too many or too few.
        void appendList (juce::int32 count)
        {
            juce::MemoryOutputStream out (bytes, true);
            out.write ("List", 4);
            out.writeInt (count);
        }

        // Adds 20 bytes: a 4-character ID, then offset and size with 8 bytes each. Offsets count
        // from the start of the file, not from the end of the header.
        void appendEntry (const char* id, juce::int64 offset, juce::int64 size)
        {
            juce::MemoryOutputStream out (bytes, true);
            out.write (id, 4);
            out.writeInt64 (offset);
            out.writeInt64 (size);
        }
    };

    class VstPresetFileTest : public ::testing::Test
    {
    protected:
        // GoogleTest builds a new fixture for each test, so restoreCount starts at zero and the
        // folder starts empty.
        void SetUp() override { processor.state = statetest::makeSavedState(); }

        statetest::FakeProcessor processor;
        statetest::ScratchFolder scratch;
    };
}

TEST_F (VstPresetFileTest, ClassIdIsTheComponentsUpperCaseId)
{
    EXPECT_EQ (presets::componentClassId(), classId);
}

TEST_F (VstPresetFileTest, WrittenFileIs96BytesPlusStateInTheChunkLayout)
{
    const auto file = scratch.folder.getChildFile ("Song.vstpreset");
    ASSERT_TRUE (presets::writeVstPreset (processor.access(), file));

    const auto state = presets::reducedPresetState (processor.state);
    const auto n = state.getSize();
    // JUCE's packed XML has 8 bytes in front of the text and a zero byte after it. More than 9
    // bytes therefore means there is some text in it.
    ASSERT_GT (n, 9u);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Must be an ASSERT: the reads below go up to byte 96 + n and would run past a shorter block.
    ASSERT_EQ (bytes.getSize(), 96 + n);

    EXPECT_EQ (idAt (bytes, 0), "VST3");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4), 1u);
    EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + 8, 32), classId);
    // The header's last field points to the list, which starts right behind the state.
    EXPECT_EQ (int64At (bytes, 40), static_cast<juce::int64> (48 + n));
    EXPECT_EQ (std::memcmp (static_cast<const char*> (bytes.getData()) + 48, state.getData(), n), 0);

    // From the list start at 48 + n, the count is 4 bytes further on and the first entry 8 bytes
    // further on, at 56 + n. The second entry follows 20 bytes later, at 76 + n, and ends at 96 +
    // n.
    EXPECT_EQ (idAt (bytes, 48 + n), "List");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 52 + n), 2u);
    EXPECT_EQ (idAt (bytes, 56 + n), "Comp");
    EXPECT_EQ (int64At (bytes, 60 + n), 48);
    EXPECT_EQ (int64At (bytes, 68 + n), static_cast<juce::int64> (n));
    EXPECT_EQ (idAt (bytes, 76 + n), "Cont");
    EXPECT_EQ (int64At (bytes, 80 + n), static_cast<juce::int64> (48 + n));
    EXPECT_EQ (int64At (bytes, 88 + n), 0);
}

TEST_F (VstPresetFileTest, ReducedStateDropsWindowSettingsAndSections)
{
    const auto reduced = statetest::decode (presets::reducedPresetState (processor.state));
    ASSERT_NE (reduced, nullptr);

    for (const auto* gone : { "uiScale", "language", "moodSetsMode", "resultGuitar", "resultInstr", "scoreView" })
    {
        SCOPED_TRACE (gone);
        EXPECT_FALSE (reduced->hasAttribute (gone));
    }

    // The reduction is selective: these two attributes sit on the same root element as the dropped
    // ones and must survive, as must the progression with its slots and the parameters.
    EXPECT_EQ (reduced->getStringAttribute ("explore"), "3,1,-2,1");
    EXPECT_EQ (reduced->getIntAttribute ("soundList"), 2);
    EXPECT_EQ (reduced->getChildByName ("VARIANTS"), nullptr);
    ASSERT_NE (reduced->getChildByName ("PROGRESSION"), nullptr);
    EXPECT_EQ (reduced->getChildByName ("PROGRESSION")->getChildByName ("SLOT")->getIntAttribute ("degree"), 5);
    EXPECT_EQ (reduced->getChildByName ("PARAM")->getStringAttribute ("id"), "tempo");
}

TEST_F (VstPresetFileTest, StateThatDoesNotDecodeStillGivesAnEmptyPreset)
{
    // 11 is the length of the text without its closing zero.
    processor.state.replaceAll ("not a state", 11);
    const auto file = scratch.folder.getChildFile ("Empty.vstpreset");

    ASSERT_TRUE (presets::writeVstPreset (processor.access(), file));
    // Header and list alone, 48 + 48 bytes, with no state between them. Writing succeeds, but
    // reading the file back fails because its component entry is empty.
    EXPECT_EQ (file.getSize(), 96);
    EXPECT_FALSE (presets::readPreset (processor.access(), file));
    EXPECT_EQ (processor.restoreCount, 0);
}

TEST_F (VstPresetFileTest, WrittenPresetReadsBackIntoTheProcessor)
{
    const auto file = scratch.folder.getChildFile ("Song.vstpreset");
    ASSERT_TRUE (presets::writeVstPreset (processor.access(), file));

    ASSERT_TRUE (presets::readPreset (processor.access(), file));
    EXPECT_EQ (processor.restoreCount, 1);
    // Compared with the reduced state, not with processor.state, because writing drops the window
    // settings.
    EXPECT_EQ (processor.restored, presets::reducedPresetState (processor.state));
}

TEST_F (VstPresetFileTest, ChosenNameGetsThePresetExtensionAndFolderIsCreated)
{
    struct Case { const char* chosen; const char* written; };
    // Covers a missing extension, a foreign one that is replaced, and a correct one in two folder
    // levels that do not exist yet.
    const Case cases[] = { { "Song", "Song.vstpreset" }, { "Song.txt", "Song.vstpreset" },
                           { "New/Deeper/Tune.vstpreset", "New/Deeper/Tune.vstpreset" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        ASSERT_TRUE (presets::writeVstPreset (processor.access(), scratch.folder.getChildFile (c.chosen)));
        EXPECT_TRUE (scratch.folder.getChildFile (c.written).existsAsFile());
    }

    EXPECT_FALSE (scratch.folder.getChildFile ("Song.txt").exists());
}

TEST_F (VstPresetFileTest, WritingOverAnExistingPresetReplacesIt)
{
    const auto file = scratch.folder.getChildFile ("Song.vstpreset");
    // Leaves 6000 bytes, more than the new preset needs, so an old tail left behind would show up
    // in the size check.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old content ", 500)));

    ASSERT_TRUE (presets::writeVstPreset (processor.access(), file));
    EXPECT_EQ (file.getSize(), static_cast<juce::int64> (96 + presets::reducedPresetState (processor.state).getSize()));
    // The preset must be the one visible entry left. The next check also counts hidden entries, so
    // a leftover temporary file with a leading dot is found too.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*temp*"), 0);
}

TEST_F (VstPresetFileTest, UnwritableFolderFailsAndKeepsTheOldFile)
{
    const auto locked = scratch.folder.getChildFile ("locked");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    const auto file = locked.getChildFile ("Song.vstpreset");
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (locked.setReadOnly (true));

    // Some accounts can write to a read-only folder, and then the failure cannot be provoked.
    // Creating a probe file finds this out, and the test is skipped instead of failing.
    if (locked.getChildFile ("probe").create().wasOk())
    {
        locked.setReadOnly (false);
        GTEST_SKIP() << "the test runs with rights that ignore a read-only folder";
    }

    EXPECT_FALSE (presets::writeVstPreset (processor.access(), file));
    // Unlocks the folder before the remaining check, so the scratch folder can be deleted even if
    // that check fails.
    locked.setReadOnly (false);
    EXPECT_EQ (file.loadFileAsString(), "old");
}

TEST_F (VstPresetFileTest, BlockedFolderOrDirectoryTargetFails)
{
    const auto blocker = scratch.folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));
    ASSERT_TRUE (scratch.folder.getChildFile ("Taken.vstpreset").createDirectory().wasOk());

    // Three targets that cannot be written: a path whose parent is a file, a name that becomes the
    // existing directory Taken.vstpreset once the extension is added, and an empty path.
    EXPECT_FALSE (presets::writeVstPreset (processor.access(), blocker.getChildFile ("Song.vstpreset")));
    EXPECT_FALSE (presets::writeVstPreset (processor.access(), scratch.folder.getChildFile ("Taken")));
    EXPECT_FALSE (presets::writeVstPreset (processor.access(), juce::File()));
    EXPECT_TRUE (scratch.folder.getChildFile ("Taken.vstpreset").isDirectory());
}

TEST_F (VstPresetFileTest, AupresetFilesAreRefusedEvenWithValidContent)
{
    const auto written = scratch.folder.getChildFile ("Song.vstpreset");
    ASSERT_TRUE (presets::writeVstPreset (processor.access(), written));

    // The content is a preset that reads back fine under its own name, so the refusal comes from
    // the extension alone. The second spelling shows that upper and lower case make no difference.
    for (const auto* name : { "Song.aupreset", "Song.AUPreset" })
    {
        SCOPED_TRACE (name);
        const auto au = scratch.folder.getChildFile (name);
        ASSERT_TRUE (written.copyFileTo (au));
        EXPECT_FALSE (presets::readPreset (processor.access(), au));
    }

    EXPECT_EQ (processor.restoreCount, 0);
}

TEST_F (VstPresetFileTest, MissingFileGivesFalse)
{
    EXPECT_FALSE (presets::readPreset (processor.access(), scratch.folder.getChildFile ("Nowhere.vstpreset")));
    // A path that exists but is a folder has to fail in the same way as a missing file.
    EXPECT_FALSE (presets::readPreset (processor.access(), scratch.folder));
}

TEST_F (VstPresetFileTest, MalformedFilesGiveFalseAndLeaveTheProcessorUntouched)
{
    const auto state = presets::reducedPresetState (processor.state);
    const auto n = static_cast<juce::int64> (state.getSize());
    const auto valid = presets::makeVstPreset (state);

    // holdsChunk marks a case whose layout is sound and whose component bytes can be extracted,
    // though they do not decode as a state. In the other cases extraction itself must give an
    // empty block.
    struct Case { const char* what; juce::MemoryBlock bytes; bool holdsChunk = false; };
    std::vector<Case> cases;

    // One byte short of a full header.
    cases.push_back ({ "47 bytes", juce::MemoryBlock (valid.getData(), 47) });
    cases.push_back ({ "empty", {} });

    auto wrongId = valid;
    static_cast<char*> (wrongId.getData())[0] = 'X';
    cases.push_back ({ "wrong file id", wrongId });

    // Covers negative offsets, offsets far past the end and one close miss: 96 + n - 7 leaves 7
    // bytes, one too few for the list's ID and count. The extreme values catch range checks that
    // overflow when they add to the offset.
    for (const auto listOffset : { juce::int64 (-1), juce::int64 (-48), std::numeric_limits<juce::int64>::min(),
                                   juce::int64 (96) + n - 7, juce::int64 (1) << 40, std::numeric_limits<juce::int64>::max() })
    {
        auto moved = valid;
        // The cast to unsigned keeps the bit pattern, so negative offsets reach the file
        // unchanged.
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint64> (listOffset));
        std::memcpy (static_cast<char*> (moved.getData()) + 40, &littleEndian, 8);
        cases.push_back ({ "list offset past the end or negative", moved });
    }

    auto noList = valid;
    std::memcpy (static_cast<char*> (noList.getData()) + 48 + n, "Lost", 4);
    cases.push_back ({ "no List at the list offset", noList });

    // Each file here is 76 + n bytes long. The entries have a negative offset, a negative size, an
    // end at 97 + n, two sums of offset and size that overflow 64 bits, and a size of zero.
    for (const auto& [offset, size] : { std::pair<juce::int64, juce::int64> { -8, n }, { 48, -1 }, { 48, n + 49 },
                                        { std::numeric_limits<juce::int64>::max(), 1 },
                                        { 1, std::numeric_limits<juce::int64>::max() }, { 48, 0 } })
    {
        PresetBytes file (48 + n);
        file.append (state);
        file.appendList (1);
        file.appendEntry ("Comp", offset, size);
        cases.push_back ({ "Comp entry outside the file or empty", file.bytes });
    }

    {
        PresetBytes file (48 + n);
        file.append (state);
        file.appendList (2);
        // The Cont entry comes first so that the missing byte falls into Comp. That entry keeps 19
        // of its 20 bytes and must not be used.
        file.appendEntry ("Cont", 48, n);
        file.appendEntry ("Comp", 48, n);
        file.bytes.setSize (file.bytes.getSize() - 1);
        cases.push_back ({ "Comp entry cut off by the end of the file", file.bytes });
    }

    // A valid Comp entry does follow, but the count says there is none to read, and the count
    // decides.
    for (const auto count : { 0, -1, std::numeric_limits<juce::int32>::min() })
    {
        PresetBytes file (48 + n);
        file.append (state);
        file.appendList (count);
        file.appendEntry ("Comp", 48, n);
        cases.push_back ({ "entry count zero or negative", file.bytes });
    }

    {
        // sizeof includes the closing zero, so the chunk is 23 bytes long and the list starts at
        // 71.
        const char garbage[] = "this is no saved state";
        PresetBytes file (48 + sizeof (garbage));
        file.append (garbage, sizeof (garbage));
        file.appendList (1);
        file.appendEntry ("Comp", 48, sizeof (garbage));
        cases.push_back ({ "state that does not decode", file.bytes, true });
    }

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " #" + juce::String (index));
        EXPECT_EQ (presets::componentStateOf (c.bytes.getData(), c.bytes.getSize()).isEmpty(), ! c.holdsChunk);

        const auto file = scratch.folder.getChildFile ("bad" + juce::String (index++) + ".vstpreset");
        // JUCE's replaceWithData deletes the file when given zero bytes, so the empty case uses
        // create. Otherwise it would test a missing file instead of an empty one.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        EXPECT_FALSE (presets::readPreset (processor.access(), file));
    }

    EXPECT_EQ (processor.restoreCount, 0);
}

TEST_F (VstPresetFileTest, CompEntriesAreConcatenatedInListOrderAndOthersSkipped)
{
    const auto state = presets::reducedPresetState (processor.state);
    // Rounds down, and the second part takes n - half, so an odd size loses no byte. With n = 401
    // the parts are 200 bytes at 48 and 201 bytes at 248.
    const auto half = static_cast<juce::int64> (state.getSize() / 2);
    const auto n = static_cast<juce::int64> (state.getSize());

    PresetBytes file (48 + n);
    file.append (state);
    file.appendList (5);
    // Cont and Info point at real state bytes, so taking either of them in would change the joined
    // result. The Comp entry of size zero between the two halves must add nothing and must not end
    // the search.
    file.appendEntry ("Cont", 48, 4);
    file.appendEntry ("Comp", 48, half);
    file.appendEntry ("Comp", 48, 0);
    file.appendEntry ("Info", 48, n);
    file.appendEntry ("Comp", 48 + half, n - half);

    EXPECT_EQ (presets::componentStateOf (file.bytes.getData(), file.bytes.getSize()), state);

    const auto written = scratch.folder.getChildFile ("Split.vstpreset");
    ASSERT_TRUE (written.replaceWithData (file.bytes.getData(), file.bytes.getSize()));
    ASSERT_TRUE (presets::readPreset (processor.access(), written));
    EXPECT_EQ (processor.restored, state);
}

TEST_F (VstPresetFileTest, HugeEntryCountStopsAtTheEndOfTheFile)
{
    const auto state = presets::reducedPresetState (processor.state);
    const auto n = static_cast<juce::int64> (state.getSize());

    PresetBytes file (48 + n);
    file.append (state);
    // Claims over two billion entries while one follows. Reading has to stop where the bytes end
    // and keep the complete entry already found, not reject the whole file.
    file.appendList (std::numeric_limits<juce::int32>::max());
    file.appendEntry ("Comp", 48, n);

    EXPECT_EQ (presets::componentStateOf (file.bytes.getData(), file.bytes.getSize()), state);
}
