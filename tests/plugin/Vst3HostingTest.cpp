/*
 * Checks the built VST3 bundle from the host's side: what its description says, which buses and
 * MIDI directions it offers, and whether its audio stays finite and within full scale. The fixture
 * loads a new instance for each test, so parameter or bus changes in one do not reach the next.
 */
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

// Loads the built module through the framework's own VST3 host, as a DAW would.
namespace
{
    class Vst3Module : public ::testing::Test
    {
    protected:
        // A fatal failure in here keeps the test body from running, which is why the tests use
        // instance without a null check of their own.
        void SetUp() override
        {
            const juce::File bundle (juce::String (QUORVELLE_VST3_BUNDLE));
            ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, bundle.getFullPathName());
            ASSERT_EQ (found.size(), 1);
            // Copied, because the local array owns its entries and deletes them when SetUp
            // returns.
            description = *found[0];

            juce::String error;
            instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
            ASSERT_NE (instance, nullptr) << error;
        }

        juce::VST3PluginFormat format;
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };
}

TEST_F (Vst3Module, DescribesAnInstrumentOfTheMaker)
{
    EXPECT_EQ (description.name, "Quorvelle");
    EXPECT_EQ (description.manufacturerName, "Dovrin Kestrane");
    EXPECT_EQ (description.version, "1.3.2");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Instrument"));
    EXPECT_TRUE (description.category.contains ("Synth"));
}

TEST_F (Vst3Module, ExposesStereoOutputSidechainAndMidi)
{
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());

    ASSERT_GE (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    ASSERT_EQ (instance->getBusCount (true), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Sidechain");
}

TEST_F (Vst3Module, RendersBlocksWithoutNoiseOrOverload)
{
    testsupport::FakePlayHead playHead;
    testsupport::RenderSettings settings;
    settings.numBlocks = 8;
    settings.numChannels = 2;

    instance->enableAllBuses();
    auto result = testsupport::render (*instance, playHead, settings);
    EXPECT_LE (result.peak(), 1.0f);
    // Comparisons with NaN are false, so a peak value alone may not reveal one; each sample is
    // therefore looked at as well.
    for (int channel = 0; channel < result.audio.getNumChannels(); ++channel)
        for (int i = 0; i < result.audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (result.audio.getSample (channel, i)));
}
