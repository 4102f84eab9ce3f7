/*
 * Runs ChainCommands against a ChainHost kept in memory, so that the editing of a chord chain is
 * checked without a processor. A test sets FakeHost's chain, selection, mask or tempo, calls a
 * command and reads the same fields back, since the commands reach the chain through the host's
 * virtual calls. randomChain() is static and needs no host, so its tests hand it a chain and a
 * seeded generator. The last test reads the button texts in English, for the standalone program
 * and for the plug-in.
 */
#include <ui/mainpanel/ChainCommands.h>

#include <gtest/gtest.h>

namespace
{
    /** A processor face in memory: the chain, the selection and the tempo. */
    struct FakeHost final : ChainHost
    {
        theory::Progression chain;
        // -1 means that no slot is selected.
        int selected = -1;
        // Bit n marks slot n, so 0b110000 marks slots 4 and 5.
        juce::uint32 mask = 0;
        bool standalone = false;
        double bpm = 120.0;
        // transposed sums the semitones, while the other three count calls, so a test sees both
        // that a command arrived and how often.
        int transposed = 0, undos = 0, redos = 0, toggles = 0;
        bool recording = false;

        theory::Progression copyChain() override { return chain; }
        // The edit works on a copy that replaces the chain once the callback has returned; a
        // callback that asked the host for the chain would still see the old one.
        void editChain (std::function<void (theory::Progression&)> edit) override { auto copy = chain; edit (copy); chain = copy; }
        int selectedSlot() override { return selected; }
        juce::uint32 selectionMask() override { return mask; }
        void setSelection (int slot, juce::uint32 newMask) override { selected = slot; mask = newMask; }
        bool isStandalone() override { return standalone; }
        double tempo() override { return bpm; }
        void setTempo (double value) override { bpm = value; }
        void transpose (int semitones) override { transposed += semitones; }
        void undoRedo (bool redo) override { ++(redo ? redos : undos); }
        bool isTakeRecording() override { return recording; }
        void togglePlaying() override { ++toggles; }

        // Starts from an empty chain, so no rest, type or length of an earlier fill survives.
        // Degrees run 0 to 6 and start over, which gives slot 7 degree 0 again. The selection, the
        // mask and the tempo keep their values, and count is not checked against the number of
        // slots.
        void fill (int count, double bars = 1.0)
        {
            chain = {};
            for (int i = 0; i < count; ++i)
            {
                chain.slots[(size_t) i].degree = i % 7;
                chain.slots[(size_t) i].bars = bars;
            }
            chain.count = count;
        }
    };

    struct ChainCommandsTest : ::testing::Test
    {
        FakeHost host;
        // Stands after host because members are initialised in the order of declaration and the
        // commands are built on the host.
        ChainCommands commands { host, 1234 };
    };

    // The fourth slot lands at index 3 and becomes the selection, and the mask set beforehand is
    // dropped, so a later command cannot act on slots marked earlier.
    TEST_F (ChainCommandsTest, AddSelectsTheNewSlotAndRefusesAFullChain)
    {
        host.fill (3);
        host.mask = 0b11;
        theory::Slot slot;
        slot.degree = 4;
        commands.addSlot (slot);
        EXPECT_EQ (host.chain.count, 4);
        EXPECT_EQ (host.chain.slots[3].degree, 4);
        EXPECT_EQ (host.selected, 3);
        EXPECT_EQ (host.mask, 0u);

        // 32 slots are the limit. A refused add must leave the count, the selection and the mask
        // as they were, not just the chain.
        host.fill (32);
        host.setSelection (5, 0b110000);
        commands.addSlot (slot);
        EXPECT_EQ (host.chain.count, 32);
        EXPECT_EQ (host.selected, 5);
        EXPECT_EQ (host.mask, 0b110000u);
    }

    // With slot 2 selected the rest takes index 3 and becomes the selection, so a second rest
    // would follow the first.
    TEST_F (ChainCommandsTest, RestGoesAfterTheSelectionOrAtTheEnd)
    {
        host.fill (5);
        host.setSelection (2, 0b100);
        commands.insertRest();
        EXPECT_EQ (host.chain.count, 6);
        EXPECT_TRUE (host.chain.slots[3].rest);
        EXPECT_EQ (host.chain.slots[3].bars, 1.0);
        EXPECT_EQ (host.selected, 3);
        EXPECT_EQ (host.mask, 0u);

        // Slot 5 is the last of six here, so inserting after it is the same as appending at index
        // 6.
        host.setSelection (5, 0);
        commands.insertRest();
        EXPECT_TRUE (host.chain.slots[6].rest);
        EXPECT_EQ (host.selected, 6);

        // Without a selection the rest goes to the end: seven slots are there, so it gets index 7.
        host.setSelection (-1, 0);
        commands.insertRest();
        EXPECT_EQ (host.chain.count, 8);
        EXPECT_TRUE (host.chain.slots[7].rest);
    }

    TEST_F (ChainCommandsTest, RestOnAFullChainLeavesTheSelection)
    {
        host.fill (32);
        host.setSelection (4, 0b10000);
        const auto before = host.chain;
        commands.insertRest();
        // Comparing the bytes of the whole chain also catches a change in a slot or field that no
        // single check here names.
        EXPECT_EQ (std::memcmp (&before, &host.chain, sizeof (before)), 0);
        EXPECT_EQ (host.selected, 4);
        EXPECT_EQ (host.mask, 0b10000u);
    }

    TEST_F (ChainCommandsTest, ClearEmptiesTheChain)
    {
        host.fill (4);
        host.setSelection (2, 0);
        commands.clear();
        EXPECT_EQ (host.chain.count, 0);
        EXPECT_EQ (host.selected, -1);
        EXPECT_EQ (host.chain.slots[0].degree, 0);

        host.mask = 0b1;   // clearing an empty chain keeps the mask
        commands.clear();
        EXPECT_EQ (host.mask, 1u);
    }

    // Scaling is all or nothing: if one slot would leave the permitted lengths, no slot changes.
    // Slot 1 at 0.125 would become 0.0625, so slot 0 stays at 1.0 as well.
    TEST_F (ChainCommandsTest, ScaleTimeRespectsTheLengthLimits)
    {
        host.fill (3);
        host.chain.slots[1].bars = 0.125;
        commands.scaleTime (0.5);
        EXPECT_EQ (host.chain.slots[0].bars, 1.0);

        // 0.25 halves to exactly 0.125, which is still accepted, so the lower limit is inclusive.
        host.chain.slots[1].bars = 0.25;
        commands.scaleTime (0.5);
        EXPECT_EQ (host.chain.slots[1].bars, 0.125);
        EXPECT_EQ (host.chain.slots[0].bars, 0.5);

        host.fill (2);
        // At the upper end 4.5 would become 9 and is refused, while 4.0 reaches exactly 8 and is
        // accepted.
        host.chain.slots[0].bars = 4.5;
        commands.scaleTime (2.0);
        EXPECT_EQ (host.chain.slots[0].bars, 4.5);
        host.chain.slots[0].bars = 4.0;
        commands.scaleTime (2.0);
        EXPECT_EQ (host.chain.slots[0].bars, 8.0);
    }

    // Standalone, the tempo is multiplied along with the lengths, so the chain takes the same
    // time: two bars at 240 BPM last as long as one at 120. A tempo out of range refuses the whole
    // command: 130 would become 260, so the lengths stay too.
    TEST_F (ChainCommandsTest, ScaleTimeMovesTheTempoOnlyStandalone)
    {
        host.fill (2);
        host.standalone = true;
        host.bpm = 130.0;
        commands.scaleTime (2.0);
        EXPECT_EQ (host.chain.slots[0].bars, 1.0);
        EXPECT_EQ (host.bpm, 130.0);

        host.bpm = 120.0;
        commands.scaleTime (2.0);
        EXPECT_EQ (host.chain.slots[0].bars, 2.0);
        EXPECT_EQ (host.chain.slots[1].bars, 2.0);
        EXPECT_EQ (host.bpm, 240.0);

        // In the plug-in the tempo is neither changed nor checked: 200 would double to 400, yet
        // the lengths still go from 2 to 4.
        host.standalone = false;
        host.bpm = 200.0;
        commands.scaleTime (2.0);
        EXPECT_EQ (host.chain.slots[0].bars, 4.0);
        EXPECT_EQ (host.bpm, 200.0);
    }

    TEST_F (ChainCommandsTest, RandomChainFollowsTheSuccessorRules)
    {
        // Checks rules instead of exact results, over 200 seeds, so that a rule broken only by
        // rare draws has a chance to show.
        for (int seed = 0; seed < 200; ++seed)
        {
            juce::Random random (seed);
            theory::Progression chain;
            ChainCommands::randomChain (chain, random);
            ASSERT_TRUE (chain.count == 4 || chain.count == 8);
            ASSERT_TRUE (chain.slots[0].degree == 0 || chain.slots[0].degree == 5);
            for (int i = 0; i < chain.count; ++i)
            {
                ASSERT_EQ (chain.slots[(size_t) i].bars, 1.0);
                ASSERT_TRUE (chain.slots[(size_t) i].type == 0 || chain.slots[(size_t) i].type == 3);
                if (i > 0)
                {
                    // Each degree has to be among the successors of the one before it. The step
                    // from the last slot back to the first is not checked.
                    const auto& next = theory::nextDegrees (chain.slots[(size_t) i - 1].degree);
                    ASSERT_NE (std::find (next.begin(), next.end(), chain.slots[(size_t) i].degree), next.end());
                }
            }
        }
    }

    // Pins the exact draws for one seed. Adding, removing or reordering a draw in randomChain()
    // changes this text even when the successor rules still hold. Degrees count from 0 and a 7
    // directly after one marks type 3, so "07" is degree 0 with type 3.
    TEST_F (ChainCommandsTest, RandomChainGoldenSequence)
    {
        juce::Random random (42);
        theory::Progression chain;
        ChainCommands::randomChain (chain, random);
        juce::String text;
        for (int i = 0; i < chain.count; ++i)
            text << chain.slots[(size_t) i].degree << (chain.slots[(size_t) i].type == 3 ? "7" : "") << " ";
        EXPECT_EQ (text, "5 3 07 5 3 4 5 1 ");
    }

    TEST_F (ChainCommandsTest, TransposeUndoAndPlayClampTheSelection)
    {
        host.fill (3);
        // Slot 7 does not exist in a chain of three, so transpose() has to bring the selection
        // back to 2, the last slot, and empty the mask.
        host.setSelection (7, 0b11);
        commands.transpose (-1);
        EXPECT_EQ (host.transposed, -1);
        EXPECT_EQ (host.selected, 2);
        EXPECT_EQ (host.mask, 0u);

        commands.undoRedo (false);
        commands.undoRedo (true);
        EXPECT_EQ (host.undos, 1);
        EXPECT_EQ (host.redos, 1);

        commands.play();
        EXPECT_EQ (host.toggles, 1);
        int stops = 0;
        commands.onToggleRecording = [&stops] { ++stops; };
        // While a take is recorded, play() calls onToggleRecording instead of the host's
        // togglePlaying(), so toggles stays at 1.
        host.recording = true;
        commands.play();
        EXPECT_EQ (host.toggles, 1);
        EXPECT_EQ (stops, 1);

        // selectSlot() does not clamp to the chain. The bit number wraps at 32, so slot 33 sets
        // bit 1 and the mask becomes 2.
        commands.selectSlot (33);
        EXPECT_EQ (host.selected, 33);
        EXPECT_EQ (host.mask, 2u);
    }
}

#include <localisation/localisation.h>

namespace
{
    TEST (ChainButtonTexts, TranslatedWithCtrlAndTheTempoWording)
    {
        const ScopedLanguageOverride english (1);
        const auto standalone = chainButtonTexts (true);
        const auto plugin = chainButtonTexts (false);
        ASSERT_EQ (standalone.size(), 10);
        // 0x400 to 0x4ff is the Cyrillic block of Unicode. The source texts are Russian, so a
        // letter from that block means a text without its English translation.
        for (const auto& text : standalone)
            for (auto c : text.caption + text.tooltip)
                ASSERT_FALSE (c >= 0x400 && c <= 0x4ff) << text.tooltip;

        EXPECT_TRUE (standalone[4].tooltip.contains ("Ctrl+"));
        EXPECT_FALSE (standalone[5].tooltip.contains (juce::String::fromUTF8 ("\xe2\x8c\x98")));
        // Entries 8 and 9 are the ones whose tooltips depend on the standalone flag.
        EXPECT_NE (standalone[8].tooltip, plugin[8].tooltip);
        EXPECT_NE (standalone[9].tooltip, plugin[9].tooltip);
        EXPECT_EQ (standalone[3].caption, localise ("+ Пауза"));
    }
}
