/*
 * Exercises the check that inspects the end of a VST3 component state before the framework's
 * wrapper reads it. One part calls the check directly on hand-built blocks whose size field fits,
 * overruns or wraps round. The other part saves the state of the built module, edits the component
 * block inside the host's XML and loads it back through the host. Both find the size field by
 * counting back from the end of the block, where the identifier comes last and the size stands
 * straight before it.
 */
#include <plugin/vst3/Vst3StateCheck.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    /** A component state as the framework's wrapper writes it: the plug-in's block, a zero count, the private
        data, its size and the identifier. */
    juce::MemoryBlock wrappedState (const juce::MemoryBlock& own, const juce::MemoryBlock& privateData)
    {
        // With 14 bytes of own data and 7 of private data, the zero count starts at byte 14, the
        // private data at 22, the size field at 29 and the identifier at 37. The identifier is
        // written without a terminating zero, so offsets from the end use its strlen.
        juce::MemoryOutputStream out;
        out.write (own.getData(), own.getSize());
        out.writeInt64 (0);
        out.write (privateData.getData(), privateData.getSize());
        out.writeInt64 ((juce::int64) privateData.getSize());
        out << vst3state::privateDataIdentifier;
        return out.getMemoryBlock();
    }

    void setSizeField (juce::MemoryBlock& state, juce::uint64 size)
    {
        // The block must already end in a size field and the identifier, or this offset points at
        // other data. The bytes go in lowest first, as writeInt64 stores them: 300 becomes 2c 01
        // followed by six zeros.
        const auto at = state.getSize() - std::strlen (vst3state::privateDataIdentifier) - sizeof (juce::uint64);
        for (size_t i = 0; i < sizeof (juce::uint64); ++i)
            static_cast<juce::uint8*> (state.getData())[at + i] = (juce::uint8) (size >> (8 * i));
    }

    //==============================================================================
    /** The built module in the framework's own VST3 host, and its component state as that host saves it. */
    class Vst3StateGuard : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const juce::File bundle (juce::String (QUORVELLE_VST3_BUNDLE));
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bundle.getFullPathName());
            ASSERT_EQ (found.size(), 1);

            juce::String error;
            instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
            ASSERT_NE (instance, nullptr) << error;
        }

        /** The host's saved state with its component block passed through edit. */
        juce::MemoryBlock hostStateWith (const juce::MemoryBlock& saved, std::function<void (juce::MemoryBlock&)> edit)
        {
            // The component block sits as Base64 text inside the host's XML, so it has to be
            // unpacked, edited and packed again. An empty result means that the XML or its
            // IComponent element was not found.
            auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
            if (component == nullptr)
                return {};

            juce::MemoryBlock block;
            block.fromBase64Encoding (component->getAllSubText());
            edit (block);

            // addTextElement appends, so the old text has to go first or the element would hold
            // both versions.
            component->deleteAllTextElements();
            component->addTextElement (block.toBase64Encoding());

            juce::MemoryBlock result;
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
            return result;
        }

        juce::VST3PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };
}

TEST (Vst3StateCheck, TheWrappersTrailerMustLieInsideTheBlock)
{
    juce::MemoryBlock own ("VC2!some state", 14);
    juce::MemoryBlock privateData ("private", 7);
    const auto good = wrappedState (own, privateData);
    EXPECT_TRUE (vst3state::isSafeForWrapper (good.getData(), good.getSize()));

    // The overhead is the zero count, the size field and the identifier. For this block that
    // leaves 14 + 7 = 21 as the largest size to be accepted and 22 as the first to be refused. The
    // last case is 2^64 - 3: adding the 16 bytes of the two integers wraps round to 13, so a plain
    // sum compared with the block size would let it through.
    const auto overhead = std::strlen (vst3state::privateDataIdentifier) + 2 * sizeof (juce::uint64);
    struct Case { const char* what; juce::uint64 size; bool safe; };
    const Case cases[] = {
        { "the whole block before the trailer", good.getSize() - overhead, true },
        { "one byte more than the block holds", good.getSize() - overhead + 1, false },
        { "a flipped high bit", 7 | (1ull << 40), false },
        { "wrapping round to a small count", ~0ull - 2, false },
    };

    for (const auto& c : cases)
    {
        auto state = good;
        setSizeField (state, c.size);
        EXPECT_EQ (vst3state::isSafeForWrapper (state.getData(), state.getSize()), c.safe) << c.what;
    }

    // Without the identifier the wrapper hands the block on, but reads its end as UTF-8 first.
    juce::uint8 plain[32] = { 'V', 'C', '2', '!' };
    // The filler runs from 4 to 31, all plain ASCII, so the end of the block is valid UTF-8.
    for (size_t i = 4; i < sizeof (plain); ++i)
        plain[i] = (juce::uint8) i;

    EXPECT_TRUE (vst3state::isSafeForWrapper (plain, sizeof (plain)));
    auto leadAtTheEnd = juce::MemoryBlock (plain, sizeof (plain));
    // 0xe2 opens a three-byte UTF-8 sequence, but only one byte follows it here, so decoding it
    // would run past the end of the block.
    static_cast<juce::uint8*> (leadAtTheEnd.getData())[sizeof (plain) - 2] = 0xe2;
    EXPECT_FALSE (vst3state::isSafeForWrapper (leadAtTheEnd.getData(), leadAtTheEnd.getSize()));
    EXPECT_TRUE (vst3state::isSafeForWrapper (plain, 3)) << "too short to carry a trailer";
}

TEST_F (Vst3StateGuard, AFlippedBitInThePrivateDataSizeIsRefusedBeforeTheWrapperReadsIt)
{
    auto& parameter = *instance->getParameters()[0];
    parameter.setValueNotifyingHost (0.25f);
    const auto savedValue = parameter.getValue();
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);

    const auto damaged = hostStateWith (saved, [] (juce::MemoryBlock& block)
    {
        // The size field takes the eight bytes before the identifier, lowest first, so three back
        // from its end is byte 5, which holds bits 40 to 47. Flipping 0x40 there changes bit 46, a
        // step of 2^46 bytes or about 70 terabytes.
        const auto at = block.getSize() - std::strlen (vst3state::privateDataIdentifier) - 3;
        static_cast<juce::uint8*> (block.getData())[at] ^= 0x40;
    });
    ASSERT_FALSE (damaged.isEmpty());

    // Loading it would make the wrapper read terabytes past the block; the module refuses it and keeps its
    // state.
    parameter.setValueNotifyingHost (0.75f);
    const auto changedValue = parameter.getValue();
    // The two values must lie well apart, or the tolerance of 0.1 used below could not tell a
    // refused state from a loaded one.
    ASSERT_GT (std::abs (savedValue - changedValue), 0.3f);
    instance->setStateInformation (damaged.getData(), (int) damaged.getSize());
    EXPECT_NEAR (parameter.getValue(), changedValue, 0.1f);

    // The undamaged state still loads.
    const auto intact = hostStateWith (saved, [] (juce::MemoryBlock&) {});
    instance->setStateInformation (intact.getData(), (int) intact.getSize());
    EXPECT_NEAR (parameter.getValue(), savedValue, 0.1f);
}
