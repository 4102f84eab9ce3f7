/*
 * Checks the built Quorvelle.samples file against the loaders that read it. The fixture searches
 * the build tree for the file, skips the test when there is none, and otherwise opens it as the
 * index that the test bodies share. The tests go from shallow to deep: first the entry names, then
 * the decoding of the outer notes of each layer, and last a whole instrument and a whole drum kit.
 */
#include <sound/sound.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
    /** The folder beside the built standalone program, where quorvelle_samples places the file. */
    juce::File builtSamplesFolder()
    {
        // The test program has to sit one folder below the build folder: the first parent is its
        // own folder, the second the build's.
        const auto build = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                               .getParentDirectory()
                               .getParentDirectory();

        // Each direct subfolder stands for one build configuration, and the first one found with
        // the file wins.
        for (const auto& config : build.getChildFile ("Quorvelle_artefacts").findChildFiles (juce::File::findDirectories, false))
        {
            const auto folder = config.getChildFile ("Standalone");
            if (folder.getChildFile ("Quorvelle.samples").existsAsFile())
                return folder;
        }

        // An empty File means "not found"; SetUp compares against it.
        return {};
    }

    /** Every entry name the sample loader and the drum loader can ask for. */
    std::set<std::string> namesTheLoadersUse()
    {
        // A set, so a name asked for twice counts once in the total checked below.
        std::set<std::string> names;

        for (int row = 0; row < synth::instrumentRowCount; ++row)
            if (const auto* layout = synth::sampledRow (row))
                for (int layer = 0; layer < layout->layers; ++layer)
                    for (int k = 0; k < layout->noteCount; ++k)
                        names.insert (synth::sampleEntryName (*layout, layer, k));

        // An empty name marks a combination that has no entry, which is no error here.
        for (const auto& kit : drums::kits)
            for (int piece = 0; piece < drums::pieceCount; ++piece)
                for (int layer = 0; layer < drums::layerCount; ++layer)
                    for (int roundRobin = 0; roundRobin < drums::roundRobinCount; ++roundRobin)
                        if (const auto name = drums::sampleEntryName (kit, piece, layer, roundRobin); ! name.empty())
                            names.insert (name);

        return names;
    }

    class RealSamplesFile : public testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = builtSamplesFolder();
            // A skip in SetUp also keeps the test body from running, so no test sees an unopened
            // index for this reason.
            if (folder == juce::File())
                GTEST_SKIP() << "Quorvelle.samples is not built (cmake --build build --target quorvelle_samples)";

            index = samples::Index::openFirstValid ({ folder });
        }

        juce::File folder;
        samples::Index index;
    };
}

TEST_F (RealSamplesFile, PassesValidationAndHoldsEveryNameTheLoadersAskFor)
{
    ASSERT_TRUE (index.isOpen()) << folder.getFullPathName();

    const auto wanted = namesTheLoadersUse();
    // Instrument names plus drum names. Without the fixed total, a loop that produced too few
    // names would let the search below pass.
    EXPECT_EQ (wanted.size(), 1395u + 162u);

    std::string missing;
    for (const auto& name : wanted)
        if (! index.find (name))
            missing += name + " ";

    EXPECT_TRUE (missing.empty()) << "missing entries: " << missing;
}

TEST_F (RealSamplesFile, EverySampledRowDecodesAndHeldRowsLoop)
{
    ASSERT_TRUE (index.isOpen());

    for (int row = 0; row < synth::instrumentRowCount; ++row)
    {
        const auto* layout = synth::sampledRow (row);
        if (layout == nullptr)
            continue;

        for (int layer = 0; layer < layout->layers; ++layer)
        {
            // Only the lowest and the highest note of each layer are decoded.
            for (const int k : { 0, layout->noteCount - 1 })
            {
                SCOPED_TRACE (synth::sampleEntryName (*layout, layer, k));
                samples::DecodedAudio decoded;
                ASSERT_TRUE (samples::decodeOgg (index.find (synth::sampleEntryName (*layout, layer, k)), decoded));
                EXPECT_EQ (decoded.sampleRate, 44100.0);

                const auto prepared = synth::prepareSample (decoded.audio, decoded.sampleRate, layout->sustain);
                EXPECT_GT (prepared.peak, 0.002f);
                // A loop has to exist exactly when the layout sustains; without one both ends are
                // equal.
                EXPECT_EQ (prepared.loopEnd > prepared.loopStart, layout->sustain);
            }
        }
    }
}

TEST_F (RealSamplesFile, GrandPianoAndAcousticKitLoadFromTheFile)
{
    const auto piano = synth::loadSampledInstrument (index, *synth::sampledRow (0), {});
    ASSERT_NE (piano, nullptr);
    // 4410 frames are a tenth of a second at 44.1 kHz, so an entry left empty by a failed decode
    // is caught.
    for (int layer = 0; layer < 3; ++layer)
        for (int k = 0; k < 30; ++k)
            EXPECT_GT (piano->entries[layer][k].frames, 4410) << layer << " " << k;
    // The gain brings the loudest sample to 0.55, so it exceeds 0.55 as long as that peak is below
    // 1.
    EXPECT_GT (piano->gain, 0.55f);

    const auto kit = drums::loadKit (index, 0, {});
    ASSERT_NE (kit, nullptr);
    // The same piece, layer and round robin made by synthesis; a different length shows that the
    // kit's sound came from the file.
    const auto synthesisedKick = drums::synthesise (909, 0, 2, 0);
    EXPECT_NE (kit->sounds[0][2][0].getNumSamples(), static_cast<int> (synthesisedKick.size()));
}
