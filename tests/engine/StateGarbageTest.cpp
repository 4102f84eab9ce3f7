/*
 * Loads 3000 damaged copies of one filled state and checks that each is either refused, leaving
 * the processor as it was, or taken in with its values in range. Mutator does the damage, to raw
 * bytes or to the XML inside; savedstate::readState tells beforehand which outcome to expect, and
 * expectConsistent checks the ranges after an accepted load. Each round starts by loading the
 * intact state again, so it doesn't depend on the round before.
 */
#include "StateFixture.h"

#include <support/ProcessorInternals.h>

#include <cmath>

namespace
{
    // 2147483648 and -2147483649 lie one step outside a 32-bit int, the twenty-digit numbers
    // exceed 64 bits, and 1e-320 is a denormal double.
    const char* const hostileValues[] = { "99999999999999999999", "-99999999999999999999", "2147483648", "-2147483649",
                                          "-1", "nan", "NaN", "inf", "-inf", "1e308", "-1e308", "1e-320", "", " ",
                                          "abc", "0x10", "1,2,3,4,5", "=;=;==", "-0", "3.7", "12.=.5" };

    std::vector<juce::XmlElement*> elementsOf (juce::XmlElement& root)
    {
        std::vector<juce::XmlElement*> all { &root };
        // The vector is also the queue: children are appended while it is walked, level by level.
        // It is indexed because push_back may move the storage and invalidate iterators.
        for (size_t i = 0; i < all.size(); ++i)
            for (auto* child : all[i]->getChildIterator())
                all.push_back (child);

        return all;
    }

    /** Mutations of a well-formed state: bytes flipped, lengths changed, blocks cut, attributes replaced by
        hostile values, children duplicated or dropped, nested section blocks mutated in turn. */
    struct Mutator
    {
        juce::Random random;

        juce::MemoryBlock mutate (const juce::MemoryBlock& original, int depth = 0)
        {
            auto block = original;
            auto* bytes = static_cast<juce::uint8*> (block.getData());
            const auto size = (int) block.getSize();

            switch (random.nextInt (6))
            {
                case 0:
                    // Runs one to eight times. A drawn byte may equal the one it replaces, so a
                    // block can come out unchanged.
                    for (int i = 1 + random.nextInt (8); --i >= 0;)
                        bytes[random.nextInt (size)] = (juce::uint8) random.nextInt (256);
                    return block;

                case 1:
                    // Keeps between no bytes and all of them; the + 1 makes the full length
                    // possible.
                    return { original.getData(), (size_t) random.nextInt (size + 1) };

                case 2:
                {
                    // Overwrites the length at byte 4, either with any 32-bit number or with one
                    // at most 20 away from size - 9. For a block of 1009 bytes the near miss lies
                    // between 980 and 1020.
                    const auto length = random.nextBool() ? (juce::uint32) random.nextInt()
                                                          : (juce::uint32) juce::jmax (0, size - 9 + random.nextInt (41) - 20);
                    std::memcpy (bytes + 4, &length, 4);
                    return block;
                }

                case 3:
                    return mutateXml (original, depth);

                case 4:
                {
                    auto xml = savedstate::decodeXml (original.getData(), original.getSize());
                    auto all = elementsOf (*xml);
                    auto* target = all[(size_t) random.nextInt ((int) all.size())];

                    // The root has no parent, so drawing it leaves the tree as it is.
                    if (auto* parent = target == xml.get() ? nullptr : findParent (*xml, target))
                    {
                        // The parent takes ownership of the added copy. Removing with true deletes
                        // the target, so the pointers in all must not be used after this.
                        if (random.nextBool())
                            parent->addChildElement (new juce::XmlElement (*target));
                        else
                            parent->removeChildElement (target, true);
                    }

                    return savedstate::encodeXml (*xml);
                }

                default:
                {
                    juce::MemoryBlock noise;
                    // The literal holds nine characters and its terminating zero, so offsets 0 to
                    // 9 each pick one byte inside it.
                    for (int i = 1 + random.nextInt (64); --i >= 0;)
                        noise.append ("<>\"&=/ \0\xff" + random.nextInt (10), 1);

                    // Goes in at byte 8 or later, so the length at byte 4 stays and no longer
                    // counts the added bytes.
                    block.insert (noise.getData(), noise.getSize(), (size_t) (8 + random.nextInt (juce::jmax (1, size - 8))));
                    return block;
                }
            }
        }

        juce::MemoryBlock mutateXml (const juce::MemoryBlock& original, int depth)
        {
            auto xml = savedstate::decodeXml (original.getData(), original.getSize());
            auto all = elementsOf (*xml);

            // Makes one to four attempts; one that draws an element without attributes is used up
            // without a change.
            for (int n = 1 + random.nextInt (4); --n >= 0;)
            {
                auto* element = all[(size_t) random.nextInt ((int) all.size())];
                if (element->getNumAttributes() == 0)
                    continue;

                const auto name = element->getAttributeName (random.nextInt (element->getNumAttributes()));

                // A nested block is opened only at depth 0, which limits the recursion to one
                // level. Otherwise the attribute gets a hostile value like the rest.
                if (name == "data" && depth == 0 && random.nextBool())
                {
                    const auto inner = savedstate::fromBase64 (element->getStringAttribute (name));
                    // An empty block has no byte to pick, so mutate must not be given one.
                    if (! inner.isEmpty())
                        element->setAttribute (name, savedstate::toBase64 (mutate (inner, depth + 1)));
                }
                else
                {
                    element->setAttribute (name, hostileValues[random.nextInt ((int) std::size (hostileValues))]);
                }
            }

            return savedstate::encodeXml (*xml);
        }

        // XmlElement offers no way up to its parent, so the tree is searched from the root. Gives
        // null when the target is the root itself.
        static juce::XmlElement* findParent (juce::XmlElement& root, const juce::XmlElement* target)
        {
            for (auto* element : elementsOf (root))
                if (element->containsChildElement (target))
                    return element;

            return nullptr;
        }
    };

    struct GarbageIn : public statefixture::ProcessorWithState
    {
        /** Everything the reader clamps is inside its range; every parameter is a finite number in range. */
        void expectConsistent()
        {
            const auto& p = processor;
            EXPECT_GE (p.uiScale, 0.5f);
            EXPECT_LE (p.uiScale, 1.3f);
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.resultInstrument, 3));
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.scoreMode, 2));
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.exploreGenre, 9));
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.exploreMood, 2));
            EXPECT_LE (std::abs (p.exploreShift), 11);
            // An ASSERT, because the next line uses the value as an index. The section in use must
            // have no stored block of its own.
            ASSERT_TRUE (juce::isPositiveAndNotGreaterThan (p.activeVariant(), 2));
            EXPECT_TRUE (internals (p).sectionStates[(size_t) p.activeVariant()].isEmpty());
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.keptKey, 11));
            EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (p.keptMode, 8));

            for (const auto& note : p.keptNotes)
            {
                EXPECT_TRUE (std::isfinite (note.start) && std::isfinite (note.length));
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (note.pitch, 127));
                EXPECT_TRUE (note.velocity >= 1 && note.velocity <= 127);
            }

            const auto chain = processor.copyProgression();
            // Also an ASSERT, since the count bounds the loop over the slots. The check accepts
            // both 0 and 32.
            ASSERT_TRUE (juce::isPositiveAndNotGreaterThan (chain.count, 32));
            for (int i = 0; i < chain.count; ++i)
            {
                const auto& s = chain.slots[(size_t) i];
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.degree, 6));
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.type, 4));
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.inversion, 4));
                // Any comparison with NaN is false, so this refuses NaN too.
                EXPECT_TRUE (s.bars >= 0.125 && s.bars <= 8.0);
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.rootSemi, 11));
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.quality, 26));
                EXPECT_TRUE (s.keyTo == -1 || juce::isPositiveAndNotGreaterThan (s.keyTo, 11));
                EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (s.keyMode, 8));
            }

            for (auto* parameter : processor.getParameters())
            {
                auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ASSERT_NE (ranged, nullptr);
                const auto v = processor.parameters.getRawParameterValue (ranged->paramID)->load();
                const auto range = ranged->getNormalisableRange();
                EXPECT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << ranged->paramID << " " << v;
            }
        }
    };
}

TEST_F (GarbageIn, MutatedAndTruncatedBlocksAreReadWholeOrNotAtAll)
{
    statefixture::fillEverything (processor);
    set ("humanize", 0.4f);
    set ("key", 5.0f);
    processor.applyVariant (2);
    addSlot (3);
    processor.applyVariant (0);
    const auto base = save();

    // The fixed seed repeats the same mutations in each run, so the round number in a failure's
    // trace identifies its blob.
    Mutator mutator { juce::Random (0x5eed) };
    int decoded = 0;

    for (int i = 0; i < 3000; ++i)
    {
        const auto blob = mutator.mutate (base);
        SCOPED_TRACE (i);

        load (base);
        // The refusal check below compares with base, so loading and saving base must first give
        // back the same bytes.
        ASSERT_EQ (save(), base);

        const auto decodes = savedstate::readState (blob.getData(), blob.getSize(), {}).has_value();
        load (blob);
        const auto after = save();

        if (! decodes)
        {
            // Nothing of a refused blob may stick, not even the parts that were readable.
            ASSERT_EQ (after, base);
            continue;
        }

        ++decoded;
        expectConsistent();

        // What was taken in is written so that it reads back to itself.
        load (after);
        // The first save may differ from the blob, as values out of range were clamped, but a
        // second round trip must change nothing.
        ASSERT_EQ (save(), after);

        // An ASSERT inside expectConsistent leaves only that function, so the loop checks here and
        // stops at the first bad round.
        if (testing::Test::HasFailure())
            break;
    }

    // Both paths were taken often.
    EXPECT_GT (decoded, 1000);
    // Of the 3000 rounds, at least 101 must have been refused.
    EXPECT_LT (decoded, 2900);
}
