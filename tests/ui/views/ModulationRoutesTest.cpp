/*
 * Exercises the modulation code from route finding to route insertion. Keys are semitone numbers
 * counted from C, modes are small indices, and a route is an ordered list of root and quality
 * pairs that closes on the target's tonic chord. The first tests call the lookup functions with
 * plain numbers and compare what comes back. The RouteInsert tests then feed the chord lists from
 * routes() into insertRoute() on a four-slot chain, and read the result twice: as stored slots,
 * which show the spelling, and through chordAt(), which shows the root that sounds.
 */
#include <ui/views/views.h>
#include <localisation/localisation.h>

#include <gtest/gtest.h>

namespace
{
    using Chords = std::vector<modulation::RouteChord>;

    // Drops labels and pivot degrees so that whole results compare with one EXPECT_EQ; a missing,
    // extra or reordered route fails as well as a wrong chord.
    std::vector<Chords> chordLists (const std::vector<modulation::Route>& routes)
    {
        std::vector<Chords> lists;
        for (const auto& r : routes)
            lists.push_back (r.chords);
        return lists;
    }

    // Quality rows: 0 major, 1 minor, 2 diminished, 3 augmented, 7 dominant seventh, 8 minor seventh,
    // 9 half-diminished, 10 diminished seventh.
    TEST (ModulationRoutes, TheWorkedExamples)
    {
        struct Case { int fromKey, fromMode, toKey, toMode; std::vector<Chords> expected; };
        // The order inside a row matters. For C to G the lists are Am D7 G, Am7 D7 G, C D7 G, D7
        // G, F#dim7 G, Ab7 G and G alone. The dominant sits at target + 7 (7 + 7 = 14, so 2), the
        // diminished seventh one semitone below the target and the other dominant seventh one
        // above. C to E minor has six lists: its common chord Am is also E minor's iv, so the two
        // lists would be the same.
        const Case cases[] {
            { 0, 0, 7, 0, { { { 9, 1 }, { 2, 7 }, { 7, 0 } }, { { 9, 8 }, { 2, 7 }, { 7, 0 } }, { { 0, 0 }, { 2, 7 }, { 7, 0 } },
                            { { 2, 7 }, { 7, 0 } }, { { 6, 10 }, { 7, 0 } }, { { 8, 7 }, { 7, 0 } }, { { 7, 0 } } } },
            { 0, 0, 9, 1, { { { 11, 2 }, { 4, 7 }, { 9, 1 } }, { { 11, 9 }, { 4, 7 }, { 9, 1 } }, { { 2, 1 }, { 4, 7 }, { 9, 1 } },
                            { { 4, 7 }, { 9, 1 } }, { { 8, 10 }, { 9, 1 } }, { { 10, 7 }, { 9, 1 } }, { { 9, 1 } } } },
            { 0, 0, 5, 0, { { { 2, 1 }, { 0, 7 }, { 5, 0 } }, { { 7, 8 }, { 0, 7 }, { 5, 0 } }, { { 10, 0 }, { 0, 7 }, { 5, 0 } },
                            { { 0, 7 }, { 5, 0 } }, { { 4, 10 }, { 5, 0 } }, { { 6, 7 }, { 5, 0 } }, { { 5, 0 } } } },
            { 0, 0, 4, 1, { { { 9, 1 }, { 11, 7 }, { 4, 1 } }, { { 6, 9 }, { 11, 7 }, { 4, 1 } }, { { 11, 7 }, { 4, 1 } },
                            { { 3, 10 }, { 4, 1 } }, { { 5, 7 }, { 4, 1 } }, { { 4, 1 } } } },
            { 0, 0, 0, 1, { { { 2, 9 }, { 7, 7 }, { 0, 1 } }, { { 5, 1 }, { 7, 7 }, { 0, 1 } }, { { 7, 7 }, { 0, 1 } },
                            { { 11, 10 }, { 0, 1 } }, { { 1, 7 }, { 0, 1 } }, { { 0, 1 } } } },
        };

        for (const auto& c : cases)
            EXPECT_EQ (chordLists (modulation::routes (c.fromKey, c.fromMode, c.toKey, c.toMode)), c.expected)
                << c.fromKey << "/" << c.fromMode << " -> " << c.toKey << "/" << c.toMode;
    }

    TEST (ModulationRoutes, PivotsLabelsAndTheirNote)
    {
        const auto toG = modulation::routes (0, 0, 7, 0);
        // An assertion, because the lines below index up to element 6 and must not run on a
        // shorter vector.
        ASSERT_EQ (toG.size(), 7u);
        EXPECT_STREQ (toG[0].label, "Через общий аккорд");
        // Degrees count from zero: 5 is vi in C and 1 is ii in G, which are both the A minor chord
        // that opens this route.
        EXPECT_EQ (toG[0].fromDegree, 5);
        EXPECT_EQ (toG[0].toDegree, 1);
        EXPECT_STREQ (toG[6].label, "Сразу, без подготовки");
        // Starts at 1 because only the first route here has a pivot; -1 marks a route without one.
        for (size_t i = 1; i < toG.size(); ++i)
            EXPECT_EQ (toG[i].fromDegree, -1);

        // Built through localise() so that the expected text follows whichever language is active.
        const auto in = " " + localise ("в") + " ";
        EXPECT_EQ (modulation::pivotNote (toG[0], 0, 0, 7, 0), "vi" + in + "C = ii" + in + "G");
        // Route 1 opens on Am7 but has no pivot degrees, so its note is empty.
        EXPECT_TRUE (modulation::pivotNote (toG[1], 0, 0, 7, 0).isEmpty());

        // No shared triad among ii, IV, vi, iii, vii: no common-chord route.
        for (const auto target : { 1, 6 })
            EXPECT_STRNE (modulation::routes (0, 0, target, 0).front().label, "Через общий аккорд") << target;
        EXPECT_EQ (modulation::routes (0, 0, 0, 1).size(), 6u);

        // The pivot of harmonic into melodic minor is the augmented triad on E flat.
        const auto melodic = modulation::routes (0, 7, 0, 8);
        ASSERT_FALSE (melodic.empty());
        // Both modes stand on C, so the chord has the same place in each: degree 2, the third step
        // counted from zero.
        EXPECT_EQ (melodic[0].chords, (Chords { { 3, 3 }, { 7, 7 }, { 0, 1 } }));
        EXPECT_EQ (melodic[0].fromDegree, 2);
        EXPECT_EQ (melodic[0].toDegree, 2);
    }

    TEST (ModulationRoutes, ModesTargetsAndTheSameKey)
    {
        EXPECT_TRUE (modulation::routes (0, 0, 0, 0).empty());
        // 14 folds to 2, making this D minor to D minor. The keys have to be folded before they
        // are compared, or the pair would pass for two different keys.
        EXPECT_TRUE (modulation::routes (2, 1, 14, 1).empty());

        // Lydian: the subdominant route starts on the diminished triad six semitones up.
        auto seen = 0;
        for (const auto& route : modulation::routes (0, 0, 2, 4))
            if (juce::String::fromUTF8 (route.label) == juce::String::fromUTF8 ("Через субдоминанту и доминанту"))
            {
                // The target key is 2, and 2 + 6 = 8, with quality 2 for diminished.
                EXPECT_EQ (route.chords.front(), (modulation::RouteChord { 8, 2 }));
                ++seen;
            }
        EXPECT_EQ (seen, 1);

        // Locrian: the tonic is diminished, and so is the route straight into it.
        const auto locrian = modulation::routes (0, 0, 11, 6);
        // The direct route is the last one, so back() reaches it however many routes come before.
        EXPECT_EQ (locrian.back().chords, (Chords { { 11, 2 } }));

        // 19 - 12 and -5 + 12 both give 7. The negative case needs more than a plain %, which in
        // C++ leaves -5 as it is.
        EXPECT_EQ (chordLists (modulation::routes (0, 0, 19, 0)), chordLists (modulation::routes (0, 0, 7, 0)));
        EXPECT_EQ (chordLists (modulation::routes (0, 0, -5, 0)), chordLists (modulation::routes (0, 0, 7, 0)));
    }

    TEST (ModulationRoutes, TonicNamesFollowTheMode)
    {
        juce::StringArray major, minor;
        for (int k = 0; k < 12; ++k)
        {
            major.add (modulation::tonicName (k, 0));
            minor.add (modulation::tonicName (k, 1));
        }
        // The spellings differ at 1, 3 and 8, where major takes flats and minor takes sharps.
        // Joining the names lets a failure print the whole row.
        EXPECT_EQ (major.joinIntoString (" "), "C Db D Eb E F F# G Ab A Bb B");
        EXPECT_EQ (minor.joinIntoString (" "), "C C# D D# E F F# G G# A Bb B");
    }

    TEST (ModulationRoutes, OriginAndTargets)
    {
        theory::Progression chain;
        chain.count = 5;
        chain.slots[2].keyTo = 7;
        chain.slots[2].keyMode = 1;

        // Slot 3 carries no key change of its own, so the G minor set on slot 2 is still in force
        // there.
        const auto atThree = modulation::originAt (chain, 3, 0, 0);
        EXPECT_EQ (atThree.afterSlot, 3);
        EXPECT_EQ (atThree.key, 7);
        EXPECT_EQ (atThree.mode, 1);
        // Positions are clamped to the chain: 40 becomes 4, the last index, and -3 becomes 0. Slot
        // 0 lies before the change, so the key passed in, 2, comes back. An empty chain has no
        // slot to follow and gives -1.
        EXPECT_EQ (modulation::originAt (chain, 40, 0, 0).afterSlot, 4);
        EXPECT_EQ (modulation::originAt (chain, -3, 2, 5).afterSlot, 0);
        EXPECT_EQ (modulation::originAt (chain, -3, 2, 5).key, 2);
        EXPECT_EQ (modulation::originAt (theory::Progression {}, 3, 4, 2).afterSlot, -1);

        // The origin is G minor. Its first target is the minor key a fifth up, 7 + 7 = 14 folded
        // to 2, and the relative major is 7 + 3 = 10. The section in A major comes last and keeps
        // its section number.
        const auto targets = modulation::targetsFrom (7, 1, { { 0, 7, 1 }, { 2, 9, 0 } });
        ASSERT_EQ (targets.size(), 7u);
        EXPECT_EQ (targets[0].key, 2);
        EXPECT_EQ (targets[0].mode, 1);
        EXPECT_STREQ (targets[2].label, "В параллельный мажор");
        EXPECT_EQ (targets[2].key, 10);
        EXPECT_EQ (targets[2].mode, 0);
        EXPECT_EQ (targets[3].mode, 0);
        EXPECT_EQ (targets[6].section, 2);
        EXPECT_EQ (targets[6].key, 9);
    }

    //==============================================================================
    struct RouteInsert : ::testing::Test
    {
        theory::Progression chain;

        void SetUp() override
        {
            const int degrees[] { 0, 1, 4, 0 };
            chain.count = 4;
            for (int i = 0; i < 4; ++i)
                chain.slots[(size_t) i].degree = degrees[i];
        }

        // Inserts the first C to G route, Am D7 G, after the Dm in slot 1. Returns the index of
        // the first chord inserted, or -1 when nothing was.
        int insertAmD7G (bool carry)
        {
            modulation::Insertion in;
            in.afterSlot = 1;
            in.targetKey = 7;
            in.chordBars = 0.5;
            in.carry = carry;
            return modulation::insertRoute (chain, modulation::routes (0, 0, 7, 0)[0].chords, in);
        }
    };

    TEST_F (RouteInsert, HalfBarChordsGoInAfterTheSlotAndTheTonicTakesTheKey)
    {
        ASSERT_EQ (insertAmD7G (false), 2);
        ASSERT_EQ (chain.count, 7);
        for (int i = 2; i <= 4; ++i)
            EXPECT_DOUBLE_EQ (chain.slots[(size_t) i].bars, 0.5) << i;

        EXPECT_FALSE (chain.slots[2].chromatic);
        EXPECT_EQ (chain.slots[2].degree, 5);
        // Am belongs to C major and is stored as a degree; D7 does not, so it is stored by root
        // and quality.
        EXPECT_TRUE (chain.slots[3].chromatic);
        EXPECT_EQ (chain.slots[3].rootSemi, 2);
        EXPECT_EQ (chain.slots[3].quality, 7);
        EXPECT_FALSE (chain.slots[4].chromatic);
        EXPECT_EQ (chain.slots[4].degree, 0);
        EXPECT_EQ (chain.slots[4].keyTo, 7);
        EXPECT_EQ (chain.slots[4].keyMode, 0);
        // Degree 0 sounds as G only because the same slot carries the key change.
        EXPECT_EQ (chain.chordAt (4, 0, 0).root, 7);

        // Carry off: the old chords after it are respelled in G and sound as before (G, then C).
        EXPECT_EQ (chain.slots[5].degree, 0);
        // C, once degree 0, is the fourth step of G and so degree 3.
        EXPECT_EQ (chain.slots[6].degree, 3);
        EXPECT_EQ (chain.chordAt (5, 0, 0).root, 7);
        EXPECT_EQ (chain.chordAt (6, 0, 0).root, 0);
    }

    TEST_F (RouteInsert, CarriedChordsKeepTheirDegreesAndSoundAFifthHigher)
    {
        ASSERT_EQ (insertAmD7G (true), 2);
        EXPECT_EQ (chain.slots[4].keyTo, 7);
        EXPECT_EQ (chain.slots[4].degree, 0);
        EXPECT_EQ (chain.slots[5].degree, 4);
        EXPECT_EQ (chain.slots[6].degree, 0);
        // Degree 4 read in G is D: 7 + 7 = 14, folded to 2.
        EXPECT_EQ (chain.chordAt (5, 0, 0).root, 2);
        EXPECT_EQ (chain.chordAt (6, 0, 0).root, 7);
    }

    TEST_F (RouteInsert, AFullChainOrAnEmptyRouteChangesNothingAndAnEmptyChainTakesItAtTheStart)
    {
        chain.count = 30;
        // The route has three chords, and 30 + 3 passes the 32 slots a chain can hold. It is
        // refused whole, not cut short.
        EXPECT_EQ (insertAmD7G (false), -1);
        EXPECT_EQ (chain.count, 30);
        EXPECT_EQ (modulation::insertRoute (chain, {}, {}), -1);

        theory::Progression empty;
        modulation::Insertion in;
        in.targetKey = 7;
        // Element 3 is the two-chord route D7 G, hence a count of 2 and the key change on slot 1.
        EXPECT_EQ (modulation::insertRoute (empty, modulation::routes (0, 0, 7, 0)[3].chords, in), 0);
        EXPECT_EQ (empty.count, 2);
        EXPECT_EQ (empty.slots[1].keyTo, 7);

        // A target already in force before the tonic needs no key change of its own.
        theory::Progression inG;
        inG.count = 1;
        inG.slots[0].keyTo = 7;
        in.afterSlot = 0;
        EXPECT_EQ (modulation::insertRoute (inG, { { 7, 0 } }, in), 1);
        EXPECT_EQ (inG.count, 2);
        // -1 means the slot makes no key change; the G set on slot 0 still reaches it.
        EXPECT_EQ (inG.slots[1].keyTo, -1);
        EXPECT_EQ (inG.chordAt (1, 0, 0).root, 7);
    }
}
