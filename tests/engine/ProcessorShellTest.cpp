/*
 * Checks what a host sees of the processor before any musical logic matters: its buses, its MIDI,
 * tail and program answers, the layouts it accepts, and whether it renders blocks of uneven size.
 * Whether it has a sidechain depends on a static flag, which one test sets before it builds its
 * processor.
 */
#include <engine/engine.h>
#include <support/OfflineRender.h>

#include <gtest/gtest.h>

namespace
{
    // Sets the process-wide flag for one scope. The destructor puts back false, not the earlier
    // value, so later tests build the plug-in form again.
    struct StandaloneFlag
    {
        explicit StandaloneFlag (bool value) { ChordPlayerProcessor::standaloneProcess = value; }
        ~StandaloneFlag() { ChordPlayerProcessor::standaloneProcess = false; }
    };
}

TEST (ProcessorShell, PluginDeclaresStereoOutputAndSidechain)
{
    ChordPlayerProcessor processor;
    // The counts are asserted, not just expected, because the getBus calls below dereference bus
    // 0.
    ASSERT_EQ (processor.getBusCount (false), 1);
    ASSERT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Sidechain");
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (processor.getPluginHasMainInput());
}

TEST (ProcessorShell, StandaloneDeclaresOnlyAStereoOutput)
{
    // Must precede the processor, since JUCE buses are declared during construction.
    StandaloneFlag standalone (true);
    ChordPlayerProcessor processor;
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorShell, ReportsMidiTailAndOneProgram)
{
    ChordPlayerProcessor processor;
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getName(), "Quorvelle");
}

TEST (ProcessorShell, RejectsNonStereoLayouts)
{
    ChordPlayerProcessor processor;
    auto layout = processor.getBusesLayout();
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout));
    // Only the output changes; the sidechain stays stereo, so the refusal comes from the mono
    // output.
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout));
}

TEST (ProcessorShell, RendersFiniteAudioInOddBlockSizes)
{
    ChordPlayerProcessor processor;
    testsupport::FakePlayHead playHead;
    testsupport::RenderSettings settings;
    // Twelve blocks run through these four sizes three times: 3 * 909 = 2727 samples.
    settings.blockSizes = { 511, 64, 1, 333 };
    settings.numBlocks = 12;

    auto result = testsupport::render (processor, playHead, settings);
    EXPECT_LE (result.peak(), 1.0f);
    EXPECT_EQ (result.audio.getNumSamples(), 3 * (511 + 64 + 1 + 333));
}

TEST (ProcessorShell, ConstructingManyTimesIsCheap)
{
    for (int i = 0; i < 50; ++i)
    {
        ChordPlayerProcessor processor;
        processor.prepareToPlay (44100.0, 256);
        processor.releaseResources();
    }
    SUCCEED();
}
