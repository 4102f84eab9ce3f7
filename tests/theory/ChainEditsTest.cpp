/*
 * Tests the edits of a chord chain: respelling, key changes, moving, inserting, removing and
 * adding approach chords. A diatonic slot stores a degree of the key in force, and a key change on
 * one slot governs the slots after it, so an edit that touches a key change must rewrite slots or
 * hand the change on to keep the music the same. The tests therefore record the sounding notes
 * before an edit and compare them afterwards. Small worked cases pin the stored fields, and random
 * chains from fixed seeds cover the combinations.
 */
#include "ChainSupport.h"

#include <random>

using namespace theorytest;

namespace
{
    /** The sounding chord of every slot, in the key in force, as text. */
    std::vector<std::string> soundOf (const theory::Progression& chain, int key, int mode)
    {
        std::vector<std::string> notes;

        for (int i = 0; i < chain.count; ++i)
            notes.push_back (notesOf (chain.chordAt (i, key, mode)));

        return notes;
    }

    /** True when the chord of the slot can be written exactly as some row of the quality table. */
    bool namedByAQuality (const theory::Chord& chord)
    {
        for (int q = 0; q < theory::numQualities; ++q)
            if (theory::sameNotes (chord, theory::qualityChord (chord.root, q)))
                return true;

        return false;
    }

    // About one slot in three is chromatic, one in four has a slash bass, one in ten is a rest and
    // one in six changes the key. Lengths run from 0.25 to 2 bars, so both sides of the half-bar
    // limit of insertChords occur.
    theory::Slot randomSlot (std::mt19937& rng)
    {
        auto pick = [&rng] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

        auto slot = pick (0, 2) == 0 ? chromatic (pick (0, 11), pick (0, 26)) : diatonic (pick (0, 6), pick (0, 4));
        slot.bars = 0.25 * pick (1, 8);
        slot.bassSemi = pick (0, 3) == 0 ? pick (0, 11) : -1;
        slot.rest = pick (0, 9) == 0;
        slot.inversion = pick (0, 2);

        if (pick (0, 5) == 0)
            slot = withKeyChange (slot, pick (0, 11), pick (0, 8));

        return slot;
    }

    // Chains go up to 32 slots, the most a chain takes. Tests that remove a slot or need a
    // neighbour pass a minimum of 2.
    theory::Progression randomChain (std::mt19937& rng, int minimum = 1)
    {
        theory::Progression chain;
        chain.count = std::uniform_int_distribution<int> (minimum, 32) (rng);

        for (int i = 0; i < chain.count; ++i)
            chain.slots[(size_t) i] = randomSlot (rng);

        return chain;
    }

    /** C, F, G, C in C major, one bar each. */
    theory::Progression cadence()
    {
        return chainOf ({ diatonic (0), diatonic (3), diatonic (4), diatonic (0) });
    }

    // Gives the written symbols, which suit the small examples; soundOf compares the notes
    // themselves.
    std::vector<std::string> namesOf (const theory::Progression& chain, int key, int mode)
    {
        std::vector<std::string> names;

        for (int i = 0; i < chain.count; ++i)
            names.push_back (chain.chordName (i, key, mode).toStdString());

        return names;
    }

    using Names = std::vector<std::string>;
}

//==============================================================================
TEST (Respell, KeepsTheSoundAndPrefersTheFirstDiatonicMatch)
{
    // F major is not in G major: chromatic, root 10 semitones above G.
    const auto f = theory::respell (diatonic (3), 0, 0, 7, 0);
    EXPECT_TRUE (f.chromatic);
    // F is 5 and G is 7, so 5 - 7 = -2, which wraps to 10.
    EXPECT_EQ (f.rootSemi, 10);
    EXPECT_EQ (f.quality, 0);
    EXPECT_EQ (f.degree, 3);

    // In D major the chord on G is a major seventh, so G7 stays chromatic.
    const auto g7 = theory::respell (diatonic (4, 3), 0, 0, 2, 0);
    EXPECT_TRUE (g7.chromatic);
    // G (7) lies 5 semitones above D (2). Quality 7 is the dominant seventh, as in the pair { 2, 7
    // } that later tests read back as D7.
    EXPECT_EQ (g7.rootSemi, 5);
    EXPECT_EQ (g7.quality, 7);

    // A chromatic chord of the scale becomes diatonic, even into the same key.
    const auto am = theory::respell (chromatic (9, 1), 0, 0, 0, 0);
    EXPECT_FALSE (am.chromatic);
    EXPECT_EQ (am.degree, 5);
    EXPECT_EQ (am.type, 0);

    // A sus2 the scale cannot form sounds as the triad and is respelled as one.
    const auto falseSus = theory::respell (diatonic (2, 1), 0, 0, 0, 0);
    // The second above E in C major is F, one semitone up, where a sus2 needs two.
    EXPECT_FALSE (falseSus.chromatic);
    EXPECT_EQ (falseSus.type, 0);
}

TEST (Respell, NamesAnUnlistedChordByItsNearestQuality)
{
    // iii9 of C major is E G B D F (0 3 7 10 13): no quality row, so it becomes m7 in G major.
    const auto e = theory::respell (diatonic (2, 4), 0, 0, 7, 0);
    // G major holds E G B D, but its ninth above E is F sharp, so no diatonic slot fits. The root
    // is 4 - 7 = -3, wrapped to 9.
    EXPECT_TRUE (e.chromatic);
    EXPECT_EQ (e.rootSemi, 9);
    EXPECT_EQ (e.quality, 8);

    // A chromatic slot keeps its quality; a negative one is derived from the sound (major triad).
    EXPECT_EQ (theory::respell (chromatic (1, 13), 0, 0, 7, 0).quality, 13);
    EXPECT_EQ (theory::respell (chromatic (1, -1), 0, 0, 7, 0).quality, 0);
}

TEST (Respell, SlashBassKeepsItsPitchAndRestsStayAsTheyAre)
{
    // The bass is stored relative to the key: E is 4 above C, and 4 - 7 wraps to 9 above G.
    auto overE = diatonic (0);
    overE.bassSemi = 4;
    EXPECT_EQ (theory::respell (overE, 0, 0, 7, 0).bassSemi, 9);

    auto rest = chromatic (3, 5, 0.5);
    rest.rest = true;
    // A rest has no sound to preserve, so its text must be identical even though key and mode both
    // change.
    EXPECT_EQ (theory::respell (rest, 0, 0, 7, 1).toText(), rest.toText());
}

//==============================================================================
TEST (SetKeyChange, RespellsTheSlotAndItsSuccessorsSoTheySoundTheSame)
{
    auto chain = cadence();
    const auto before = soundOf (chain, 0, 0);

    // The arguments are the slot, the chain's starting key and mode, then the new key and mode.
    // Read in G, the chords F, G and C become a chromatic slot, degree 0 and degree 3, which the
    // lines below check.
    chain.setKeyChange (1, 0, 0, 7, 0);

    EXPECT_EQ (chain.slots[1].keyTo, 7);
    EXPECT_EQ (chain.slots[1].keyMode, 0);
    EXPECT_TRUE (chain.slots[1].chromatic);
    EXPECT_EQ (chain.slots[1].rootSemi, 10);
    EXPECT_EQ (chain.slots[1].quality, 0);
    EXPECT_EQ (chain.slots[1].degree, 3);
    EXPECT_EQ (chain.slots[2].degree, 0);
    EXPECT_FALSE (chain.slots[2].chromatic);
    EXPECT_EQ (chain.slots[3].degree, 3);
    EXPECT_EQ (soundOf (chain, 0, 0), before);
}

TEST (SetKeyChange, StopsAtTheNextKeyChange)
{
    auto chain = chainOf ({ diatonic (0), diatonic (3), diatonic (4), withKeyChange (diatonic (1), 2, 1), diatonic (5) });
    // Slots 3 and 4 are read in the key that slot 3 sets, so respelling them would change their
    // sound. Their stored text is compared, which is stricter than comparing notes.
    const auto untouched3 = chain.slots[3].toText();
    const auto untouched4 = chain.slots[4].toText();
    const auto before = soundOf (chain, 0, 0);

    chain.setKeyChange (1, 0, 0, 9, 1);

    EXPECT_EQ (chain.slots[3].toText(), untouched3);
    EXPECT_EQ (chain.slots[4].toText(), untouched4);
    EXPECT_EQ (soundOf (chain, 0, 0), before);
}

TEST (SetKeyChange, SameKeyIsStoredAndTurnsScaleChordsDiatonic)
{
    auto chain = chainOf ({ chromatic (2, 1), chromatic (7, 7), chromatic (1, 0) });
    chain.setKeyChange (0, 0, 0, 0, 0);

    EXPECT_EQ (chain.slots[0].keyTo, 0);
    // The fields begin with the chromatic flag, degree, type, root, quality and bass. A slot with
    // a key change has two more at the end, its key and mode, which the next two slots lack.
    EXPECT_EQ (chain.slots[0].toText(), "0,1,0,2,1,-1,0,0,0");
    EXPECT_EQ (chain.slots[1].toText(), "0,4,3,7,7,-1,0");
    // D flat major is not a chord of C major, so this slot stays chromatic.
    EXPECT_EQ (chain.slots[2].toText(), "1,0,0,1,0,-1,0");
}

TEST (SetKeyChange, StoresAClampedModeAndIgnoresIndicesOutsideTheChain)
{
    auto chain = cadence();
    chain.setKeyChange (2, 0, 0, 4, 57);
    // Modes run from 0 to 8, so 57 is stored as 8.
    EXPECT_EQ (chain.slots[2].keyMode, 8);

    const auto before = chain;
    // Index 4 is one past the last slot of this four-chord chain and must be ignored just like -1.
    chain.setKeyChange (4, 0, 0, 7, 0);
    chain.setKeyChange (-1, 0, 0, 7, 0);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (chain.slots[(size_t) i].toText(), before.slots[(size_t) i].toText());
}

TEST (SetKeyChange, RandomChainsKeepEverySlotSounding)
{
    // The fixed seed makes a failing trial repeatable; the trace below names its number and slot.
    std::mt19937 rng (20240601);

    for (int trial = 0; trial < 2000; ++trial)
    {
        auto chain = randomChain (rng);
        const auto key = (int) (rng() % 12);
        const auto mode = (int) (rng() % 9);
        const auto index = (int) (rng() % (unsigned) chain.count);
        const auto newKey = (int) (rng() % 12);
        const auto newMode = (int) (rng() % 9);

        const auto before = soundOf (chain, key, mode);
        auto changed = chain;
        changed.setKeyChange (index, key, mode, newKey, newMode);
        const auto after = soundOf (changed, key, mode);

        SCOPED_TRACE (testing::Message() << "trial " << trial << " index " << index);
        // Checked for rests too: a rest is not respelled, but the key change it carries still
        // takes effect.
        EXPECT_EQ (changed.keyInForce (index, key, mode).key, newKey);
        EXPECT_EQ (changed.keyInForce (index, key, mode).mode, newMode);

        for (int i = 0; i < chain.count; ++i)
        {
            // A rest keeps its fields; a chord that no quality row names can only be approximated as a
            // chromatic slot.
            if (chain.slots[(size_t) i].rest)
                continue;

            // The skip needs all three conditions: no quality row has these notes, the slot was
            // diatonic, and it became chromatic. That is the case of iii9 turning into m7. A slot
            // that stayed diatonic or was chromatic from the start must still match exactly.
            if (! namedByAQuality (chain.chordAt (i, key, mode)) && changed.slots[(size_t) i].chromatic
                && ! chain.slots[(size_t) i].chromatic)
                continue;

            EXPECT_EQ (after[(size_t) i], before[(size_t) i]) << "slot " << i;
        }
    }
}

//==============================================================================
TEST (MoveSlot, LandsBeforeTheTargetCountedBeforeTheMove)
{
    // The target is a gap counted while the moved slot is still in place: 1 to 3 puts B before D,
    // giving ACBD. Targets of 9 and -4 clamp to the ends, a target equal to the source or one
    // above it changes nothing, and a source outside the chain is ignored.
    struct Case { int source, target; const char* order; };
    constexpr Case cases[] = {
        { 1, 3, "ACBD" }, { 2, 1, "ACBD" }, { 0, 9, "BCDA" }, { 3, 0, "DABC" }, { 3, -4, "DABC" },
        { 1, 0, "BACD" }, { 1, 4, "ACDB" }, { 2, 2, "ABCD" }, { 2, 3, "ABCD" }, { 4, 0, "ABCD" }, { -1, 2, "ABCD" },
    };

    for (const auto& c : cases)
    {
        // The rootSemi of each chromatic slot names it: A = 0, B = 1, C = 2, D = 3.
        auto chain = chainOf ({ chromatic (0, 0), chromatic (1, 0), chromatic (2, 0), chromatic (3, 0) });
        chain.moveSlot (c.source, c.target);

        std::string order;
        for (int i = 0; i < chain.count; ++i)
            order += (char) ('A' + chain.slots[(size_t) i].rootSemi);

        EXPECT_EQ (order, c.order) << c.source << " -> " << c.target;
    }
}

TEST (MoveSlot, KeyChangeStaysBehindOnTheNextSlot)
{
    auto chain = chainOf ({ diatonic (0), withKeyChange (diatonic (1), 7, 0), diatonic (2), diatonic (3) });
    const auto before = soundOf (chain, 0, 0);

    // The order of degrees becomes 0, 2, 3, 1. The change to key 7 has to pass to degree 2, since
    // degrees 2 and 3 were written for that key.
    chain.moveSlot (1, 4);

    EXPECT_EQ (chain.slots[1].keyTo, 7);  // the old successor, degree 2
    EXPECT_EQ (chain.slots[1].degree, 2);
    EXPECT_EQ (chain.slots[3].keyTo, -1);  // the moved slot arrives without one
    EXPECT_EQ (chain.slots[3].degree, 1);

    // The slots that stayed sound as before.
    const auto after = soundOf (chain, 0, 0);
    EXPECT_EQ (after[0], before[0]);
    EXPECT_EQ (after[1], before[2]);
    EXPECT_EQ (after[2], before[3]);
}

TEST (MoveSlot, KeyChangeIsDroppedWhenTheSuccessorHasItsOwn)
{
    auto chain = chainOf ({ diatonic (0), withKeyChange (diatonic (1), 7, 0), withKeyChange (diatonic (2), 2, 1) });
    // Slot 1 goes to the front. Its successor already sets key 2, so the change to key 7 governs
    // no slot that stayed and is dropped rather than overwriting the other.
    chain.moveSlot (1, 0);

    EXPECT_EQ (chain.slots[0].keyTo, -1);
    EXPECT_EQ (chain.slots[2].keyTo, 2);
    EXPECT_EQ (chain.slots[2].keyMode, 1);
}

TEST (MoveSlot, DroppingASlotWhereItStandsKeepsItsKeyChange)
{
    // Targets 1 and 2 are the gaps on either side of slot 1, so both leave it in place. Handing on
    // its key change here would alter a chain that was not edited.
    for (auto target : { 1, 2 })
    {
        auto chain = chainOf ({ diatonic (0), withKeyChange (diatonic (1), 7, 0), diatonic (2) });
        chain.moveSlot (1, target);
        EXPECT_EQ (chain.slots[1].keyTo, 7) << target;
        EXPECT_EQ (chain.slots[2].keyTo, -1) << target;
    }
}

TEST (MoveAndRemove, RandomEditsKeepTheOtherSlotsSounding)
{
    std::mt19937 rng (77);

    for (int trial = 0; trial < 2000; ++trial)
    {
        const auto chain = randomChain (rng, 2);
        const auto key = (int) (rng() % 12);
        const auto mode = (int) (rng() % 9);
        const auto before = soundOf (chain, key, mode);
        const auto source = (int) (rng() % (unsigned) chain.count);
        SCOPED_TRACE (testing::Message() << "trial " << trial << " source " << source);

        auto removed = chain;
        removed.removeSlot (source);
        ASSERT_EQ (removed.count, chain.count - 1);

        // One list serves both checks: removing a slot and moving it elsewhere must leave the
        // other slots sounding the same, in the same order.
        auto expected = before;
        expected.erase (expected.begin() + source);
        EXPECT_EQ (soundOf (removed, key, mode), expected);

        auto moved = chain;
        // Count itself is a valid target, the gap after the last slot, hence the + 1.
        const auto target = (int) (rng() % (unsigned) (chain.count + 1));
        moved.moveSlot (source, target);
        ASSERT_EQ (moved.count, chain.count);

        if (target != source && target != source + 1)
        {
            // Taking the slot out shifts later gaps down by one: from source 1, target 3 lands at
            // index 2. The moved slot is left out of the comparison because it may now be read in
            // another key.
            const auto landed = target > source ? target - 1 : target;
            auto after = soundOf (moved, key, mode);
            after.erase (after.begin() + landed);
            EXPECT_EQ (after, expected) << "target " << target;
        }
    }
}

//==============================================================================
TEST (InsertSlot, ClampsThePositionAndRefusesAFullChain)
{
    theory::Progression empty;
    // Position 7 in an empty chain clamps to 0.
    empty.insertSlot (7, chromatic (5, 1));
    ASSERT_EQ (empty.count, 1);
    EXPECT_EQ (empty.slots[0].rootSemi, 5);

    auto chain = cadence();
    chain.insertSlot (-3, withKeyChange (chromatic (9, 8), 4, 1));
    ASSERT_EQ (chain.count, 5);
    EXPECT_EQ (chain.slots[0].keyTo, 4);  // kept as given, nothing respelled
    // Inserting does not compensate for the key change it brings in: the old first slot keeps
    // degree 0 and is now read in key 4.
    EXPECT_EQ (chain.slots[1].degree, 0);

    theory::Progression full;
    full.count = 32;
    const auto before = full.slots[31].toText();
    // The slot differs from the defaults in slot 0, so a shift or an overwrite would show in the
    // texts below even if the count stayed at 32.
    full.insertSlot (0, chromatic (1, 1));
    EXPECT_EQ (full.count, 32);
    EXPECT_EQ (full.slots[0].toText(), "0,0,0,0,0,-1,0");
    EXPECT_EQ (full.slots[31].toText(), before);
}

TEST (RemoveSlot, PassesTheKeyChangeOnOrDropsItAtTheEnd)
{
    auto chain = chainOf ({ diatonic (0), withKeyChange (diatonic (1), 7, 1), diatonic (2) });
    // The slot that carried the change goes, but degree 2 was written for key 7 mode 1, so it
    // takes the change over.
    chain.removeSlot (1);
    ASSERT_EQ (chain.count, 2);
    EXPECT_EQ (chain.slots[1].degree, 2);
    EXPECT_EQ (chain.slots[1].keyTo, 7);
    EXPECT_EQ (chain.slots[1].keyMode, 1);

    auto last = chainOf ({ diatonic (0), withKeyChange (diatonic (1), 7, 1) });
    last.removeSlot (1);
    ASSERT_EQ (last.count, 1);
    // No slot was left to inherit the change, so the chain is back in its starting key.
    EXPECT_EQ (last.keyInForce (0, 0, 0).key, 0);

    // Indices 1 and -1 both lie outside the remaining one-slot chain and must do nothing.
    last.removeSlot (1);
    last.removeSlot (-1);
    EXPECT_EQ (last.count, 1);
}

//==============================================================================
TEST (InsertChords, HalvesAPreviousSlotOfHalfABarOrMore)
{
    auto chain = chainOf ({ diatonic (0), diatonic (3, 0, 0.5), diatonic (4) });
    // Each pair is a root as an absolute pitch class and a quality row, not relative to the key: 2
    // is D whatever the key.
    const theory::ChordPair d7[] = { { 2, 7 } };

    EXPECT_EQ (chain.insertChords (2, 0, 0, d7), 2);
    ASSERT_EQ (chain.count, 4);
    // Exactly 0.5 still counts as long enough: F keeps 0.25, D7 gets 0.25, and the total of 2.5
    // bars is unchanged.
    EXPECT_DOUBLE_EQ (chain.slots[1].bars, 0.25);
    EXPECT_DOUBLE_EQ (chain.slots[2].bars, 0.25);
    EXPECT_EQ (namesOf (chain, 0, 0), (Names { "C", "F", "D7", "G" }));
    EXPECT_DOUBLE_EQ (totalBars (chain), 2.5);
}

TEST (InsertChords, ReplacesAShorterPreviousSlot)
{
    auto chain = chainOf ({ diatonic (0), diatonic (1), diatonic (3, 0, 0.4999), diatonic (4) });
    const theory::ChordPair chords[] = { { 9, 1 }, { 2, 7 } };

    // At 0.4999 bars the F is just too short to halve, so it goes and the two chords share its
    // time, 0.24995 each. The result is 2, not 3, because the removal moved the insertion point
    // down by one.
    EXPECT_EQ (chain.insertChords (3, 0, 0, chords), 2);
    EXPECT_EQ (namesOf (chain, 0, 0), (Names { "C", "Dm", "Am", "D7", "G" }));
    EXPECT_DOUBLE_EQ (chain.slots[2].bars, 0.4999 / 2);
    EXPECT_FALSE (chain.slots[2].chromatic);  // A minor is vi of C major
    EXPECT_EQ (chain.slots[2].degree, 5);
    EXPECT_TRUE (chain.slots[3].chromatic);
    EXPECT_DOUBLE_EQ (totalBars (chain), 3.4999);
}

TEST (InsertChords, AtIndexZeroGoToTheEndOrBeforeASingleSlot)
{
    const theory::ChordPair g7[] = { { 7, 7 } };

    auto single = chainOf ({ diatonic (0, 0, 2.0) });
    // There is no other slot to take time from, so the C keeps its 2 bars and G7 adds half as
    // much, which lengthens the chain to 3 bars.
    EXPECT_EQ (single.insertChords (0, 0, 0, g7), 0);
    EXPECT_EQ (namesOf (single, 0, 0), (Names { "G7", "C" }));
    EXPECT_DOUBLE_EQ (single.slots[0].bars, 1.0);
    EXPECT_DOUBLE_EQ (single.slots[1].bars, 2.0);

    auto longer = cadence();
    // Before the first slot means after the last one, as the chain goes round: the final C gives
    // up half its bar and G7 lands at index 4, leading back to the start.
    EXPECT_EQ (longer.insertChords (0, 0, 0, g7), 4);
    EXPECT_EQ (namesOf (longer, 0, 0), (Names { "C", "F", "G", "C", "G7" }));
    EXPECT_DOUBLE_EQ (longer.slots[3].bars, 0.5);
}

TEST (InsertChords, UsesTheKeyInForceBeforeThePosition)
{
    auto chain = chainOf ({ diatonic (0), withKeyChange (diatonic (0), 7, 0), diatonic (4) });
    const theory::ChordPair d[] = { { 2, 0 } };

    // The new chord goes in after slot 1, so it is spelled in that slot's key, G, and not in the
    // chain's starting key. In C major the D chord would have been chromatic.
    EXPECT_EQ (chain.insertChords (2, 0, 0, d), 2);
    EXPECT_FALSE (chain.slots[2].chromatic);  // D is V of G, the key in force at slot 1
    EXPECT_EQ (chain.slots[2].degree, 4);
    EXPECT_EQ (namesOf (chain, 0, 0), (Names { "C", "G", "D", "D" }));
}

TEST (InsertChords, RefusesAndLeavesTheChainUnchanged)
{
    const theory::ChordPair one[] = { { 2, 7 } };
    const theory::ChordPair two[] = { { 2, 7 }, { 7, 7 } };

    struct Case { int count, index; std::span<const theory::ChordPair> chords; const char* why; };
    // The size limit counts the slots before the replacement. With 31 slots and two chords,
    // dropping the short neighbour would bring the result to 32, yet 33 is what counts and the
    // call returns -1.
    const Case cases[] = {
        { 4, 1, {}, "no chords" },
        { 4, 4, one, "index at the end" },
        { 4, -1, one, "negative index" },
        { 4, -40, two, "far negative index" },
        { 0, 0, one, "empty chain" },
        { 31, 5, two, "33 slots" },
        { 32, 3, one, "full chain" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        theory::Progression chain;
        chain.count = c.count;

        for (int i = 0; i < c.count; ++i)
            chain.slots[(size_t) i] = diatonic (i % 7, 0, 0.25);  // short enough to be replaced

        const auto before = chain;
        EXPECT_EQ (chain.insertChords (c.index, 0, 0, c.chords), -1);
        EXPECT_EQ (chain.count, before.count);

        // Goes through all 32 slots, so a write beyond the count is caught as well.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ (chain.slots[(size_t) i].toText(), before.slots[(size_t) i].toText());
    }
}

TEST (InsertChords, RandomInsertionsKeepTheOtherSlotsAndTheLength)
{
    std::mt19937 rng (5);

    for (int trial = 0; trial < 1000; ++trial)
    {
        auto chain = randomChain (rng, 2);
        // Leaves room for two more chords within 32 slots, so no trial is refused. The minimum of
        // 2 above avoids the one-slot case, in which the chain grows longer.
        chain.count = juce::jmin (chain.count, 30);
        const auto key = (int) (rng() % 12);
        const auto mode = (int) (rng() % 9);
        const auto index = (int) (rng() % (unsigned) chain.count);
        const theory::ChordPair chords[] = { { (int) (rng() % 12), (int) (rng() % 27) }, { (int) (rng() % 12), (int) (rng() % 27) } };
        SCOPED_TRACE (testing::Message() << "trial " << trial << " index " << index);

        const auto before = soundOf (chain, key, mode);
        auto changed = chain;
        const auto position = changed.insertChords (index, key, mode, chords);
        // Position 0 would mean the front, but index 0 sends the chords to the end, and so does
        // replacing slot 0, as the C7 example of addApproach shows.
        ASSERT_GE (position, 1);
        EXPECT_NEAR (totalBars (changed), totalBars (chain), 1e-9);

        for (int i = 0; i < 2; ++i)
        {
            const auto chord = changed.chordAt (position + i, key, mode);
            EXPECT_EQ (notesOf (chord), notesOf (theory::qualityChord (chords[i].root, chords[i].quality)));
            EXPECT_EQ (changed.slots[(size_t) (position + i)].keyTo, -1);
        }

        // Every slot but the shortened or replaced one sounds as before.
        const auto previous = index == 0 ? chain.count - 1 : index - 1;
        auto after = soundOf (changed, key, mode);
        after.erase (after.begin() + position, after.begin() + position + 2);
        auto expected = before;

        // A shorter list means the previous slot was replaced and not halved, so its sound is
        // taken out of the expectation too.
        if (after.size() < expected.size())
            expected.erase (expected.begin() + previous);

        EXPECT_EQ (after, expected);
    }
}

//==============================================================================
TEST (AddApproach, WorkedExamplesInCMajor)
{
    {
        auto chain = cadence();
        // Kind 0 puts the dominant seventh of the chosen chord before it: G at index 2 gets D7,
        // which takes half of the F bar.
        EXPECT_EQ (chain.addApproach (2, 0, 0, 0), 2);
        EXPECT_EQ (namesOf (chain, 0, 0), (Names { "C", "F", "D7", "G", "C" }));
        EXPECT_DOUBLE_EQ (chain.slots[1].bars, 0.5);
        EXPECT_DOUBLE_EQ (chain.slots[2].bars, 0.5);
        EXPECT_TRUE (chain.slots[2].chromatic);
    }
    {
        auto chain = cadence();
        // An approach to the first chord goes to the end of the chain, so G7 leads back to C when
        // the chain repeats.
        EXPECT_EQ (chain.addApproach (0, 0, 0, 0), 4);
        EXPECT_EQ (chain.slots[4].toText(), "0,4,3,7,7,-1,0");  // G7 is diatonic: degree 4, seventh
        EXPECT_DOUBLE_EQ (chain.slots[3].bars, 0.5);
        EXPECT_DOUBLE_EQ (chain.slots[4].bars, 0.5);
    }
    {
        auto chain = cadence();
        // Kind 1 needs two chords: F keeps 0.5 bar and the other 0.5 is split into 0.25 each. Am7
        // lies in C major, while the F sharp of D7 makes that one chromatic.
        EXPECT_EQ (chain.addApproach (2, 0, 0, 1), 2);
        EXPECT_EQ (namesOf (chain, 0, 0), (Names { "C", "F", "Am7", "D7", "G", "C" }));
        EXPECT_EQ (chain.slots[2].degree, 5);
        EXPECT_EQ (chain.slots[2].type, 3);
        EXPECT_FALSE (chain.slots[2].chromatic);
        EXPECT_TRUE (chain.slots[3].chromatic);
        EXPECT_DOUBLE_EQ (chain.slots[2].bars, 0.25);
        EXPECT_DOUBLE_EQ (chain.slots[3].bars, 0.25);
    }
    {
        auto chain = chainOf ({ diatonic (0), diatonic (5) });
        // The target is A minor, so the pair takes its minor form: a half-diminished seventh on B
        // and a dominant with a flat ninth on E.
        EXPECT_EQ (chain.addApproach (1, 0, 0, 1), 1);
        EXPECT_EQ (chain.slots[1].toText(), "0,6,3,11,9,-1,0");  // Bm7b5: degree 6, seventh
        EXPECT_EQ (chain.slots[2].toText(), "1,0,0,4,13,-1,0");  // E7b9, chromatic
    }
    {
        auto chain = cadence();
        chain.slots[0].bars = 0.25;
        // The C of 0.25 bar is too short to halve and is removed. F is then first, so its approach
        // C7 goes to the end, at index 3, with the full 0.25.
        EXPECT_EQ (chain.addApproach (1, 0, 0, 0), 3);
        EXPECT_EQ (namesOf (chain, 0, 0), (Names { "F", "G", "C", "C7" }));
        EXPECT_DOUBLE_EQ (chain.slots[3].bars, 0.25);
        EXPECT_TRUE (chain.slots[3].chromatic);
    }
}

TEST (AddApproach, KindsTwoThreeAndUnknown)
{
    struct Case { int kind; Names names; };
    // Kind 2 is a diminished seventh a semitone below the target, F sharp under G. Kind 3 chains
    // two dominants, A7 to D7 to G. Numbers outside the table, such as 7 and -1, act like kind 0.
    const Case cases[] = {
        { 2, { "C", "F", "F#dim7", "G", "C" } },
        { 3, { "C", "F", "A7", "D7", "G", "C" } },
        { 7, { "C", "F", "D7", "G", "C" } },
        { -1, { "C", "F", "D7", "G", "C" } },
    };

    for (const auto& c : cases)
    {
        auto chain = cadence();
        EXPECT_EQ (chain.addApproach (2, 0, 0, c.kind), 2) << c.kind;
        EXPECT_EQ (namesOf (chain, 0, 0), c.names) << c.kind;
    }
}

TEST (AddApproach, RefusesRestsAndIndicesOutsideTheChain)
{
    auto chain = cadence();
    // A rest has no chord to lead to, so index 2 is refused although it lies within the chain.
    chain.slots[2].rest = true;
    const auto before = chain;

    for (auto index : { 2, -1, 4, 40 })
    {
        EXPECT_EQ (chain.addApproach (index, 0, 0, 1), -1) << index;
        EXPECT_EQ (chain.count, before.count);
    }
}

TEST (AddApproach, LabelsNameTheFourKinds)
{
    // The index of a label is the kind number passed to addApproach, so reordering the labels
    // would show the wrong name for an edit. The text is UTF-8 and has to be decoded as such
    // before comparing.
    EXPECT_EQ (juce::String::fromUTF8 (theory::approachLabels[0]), juce::String::fromUTF8 ("Доминанта"));
    EXPECT_EQ (juce::String::fromUTF8 (theory::approachLabels[1]), juce::String::fromUTF8 ("ii – V"));
    EXPECT_EQ (juce::String::fromUTF8 (theory::approachLabels[2]), juce::String::fromUTF8 ("Уменьшённый вводный"));
    EXPECT_EQ (juce::String::fromUTF8 (theory::approachLabels[3]), juce::String::fromUTF8 ("Цепочка доминант"));
}
