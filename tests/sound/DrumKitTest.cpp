/*
 * Checks the drum kits from their tables up to the background loader. The shaping functions are
 * fed constant or silent buffers, so their gains can be read straight from the output.
 * drums::loadKit fills sounds[piece][layer][roundRobin] from a samples index and synthesises what
 * the index can't give; the expected audio is built here with pannedSynthesis. drums::Bank loads
 * kits on its own thread for the numbers its providers return, so those tests wait or poll instead
 * of reading at once.
 */
#include "SamplesFileFixture.h"

#include <sound/sound.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using fixtures::fixtureOgg;
using fixtures::waitFor;

namespace
{
    juce::AudioBuffer<float> ones (int channels, int frames)
    {
        juce::AudioBuffer<float> buffer (channels, frames);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, frames);
        return buffer;
    }

    // Compares bit for bit. The shapes are compared first, so the sample loop stays in range for
    // both buffers.
    bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;
        return true;
    }

    // Builds what the loader should hold for a synthesised sound before any mode shaping. The pan
    // is an equal-power one: a pan of 0 gives gains of 1.41 and 0, a pan of 0.5 gives about 0.997
    // on both sides.
    juce::AudioBuffer<float> pannedSynthesis (int machine, int piece, int layer, int roundRobin)
    {
        const auto mono = drums::synthesise (machine, piece, layer, roundRobin);
        const auto angle = drums::pieces[piece].pan * juce::MathConstants<float>::halfPi;
        const auto left = std::cos (angle) * 1.41f, right = std::sin (angle) * 1.41f;
        juce::AudioBuffer<float> buffer (2, static_cast<int> (mono.size()));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            buffer.setSample (0, i, mono[static_cast<size_t> (i)] * left);
            buffer.setSample (1, i, mono[static_cast<size_t> (i)] * right);
        }
        return buffer;
    }

    // An index with no samples file behind it. It has namespace scope, so it outlives the banks
    // that are given its address.
    const samples::Index noFile;
}

TEST (DrumKits, TablesHoldTheSevenKitsAndSeventeenPieces)
{
    EXPECT_STREQ (drums::kits[0].name, "Живые барабаны");
    EXPECT_STREQ (drums::kits[1].samplePrefix, "lofi");
    EXPECT_EQ (drums::kits[2].samplePrefix, nullptr);
    EXPECT_EQ (drums::kits[3].machine, 909);
    EXPECT_FLOAT_EQ (drums::kits[4].level, 0.42f);
    EXPECT_EQ (drums::kits[5].mode, 2);
    EXPECT_EQ (drums::kits[6].mode, 3);

    EXPECT_EQ (drums::pieces[3].sampleName, nullptr);
    EXPECT_EQ (drums::pieces[14].midiNote, 70);
    EXPECT_STREQ (drums::pieces[16].sampleName, "claves");
}

// Names are built from family, piece, layer and round robin. Pieces 12 and 16 use "perc" in place
// of the kit's own family, while piece 11 keeps it: kit 1 gives dk_lofi_bell but dk_perc_tamb.
TEST (DrumKits, SampleNamesUseTheFamilyOrPercussion)
{
    EXPECT_EQ (drums::sampleEntryName (drums::kits[0], 1, 2, 1), "dk_ac_snare_v2_r1_ogg");
    EXPECT_EQ (drums::sampleEntryName (drums::kits[1], 11, 0, 0), "dk_lofi_bell_v0_r0_ogg");
    EXPECT_EQ (drums::sampleEntryName (drums::kits[1], 12, 0, 1), "dk_perc_tamb_v0_r1_ogg");
    EXPECT_EQ (drums::sampleEntryName (drums::kits[6], 16, 2, 0), "dk_perc_claves_v2_r0_ogg");
    EXPECT_EQ (drums::sampleEntryName (drums::kits[0], 3, 0, 0), ""); // the clap is always synthesised
    EXPECT_EQ (drums::sampleEntryName (drums::kits[2], 0, 0, 0), ""); // drum machines read nothing
}

TEST (DrumShaping, FadeTrimCutsAndFades)
{
    // 100 frames are cut to 50 and the last 10 fade. The gain at frame i is (50 - i) / 10: 1 at
    // 40, 0.5 at 45 and 0.1 at 49, so the last frame is not quite silent.
    auto longer = ones (2, 100);
    drums::fadeTrim (longer, 50, 10);
    ASSERT_EQ (longer.getNumSamples(), 50);
    EXPECT_EQ (longer.getSample (1, 39), 1.0f);
    EXPECT_FLOAT_EQ (longer.getSample (1, 40), 1.0f);
    EXPECT_FLOAT_EQ (longer.getSample (0, 45), 0.5f);
    EXPECT_FLOAT_EQ (longer.getSample (0, 49), 0.1f);

    auto shorter = ones (1, 20);
    drums::fadeTrim (shorter, 50, 40); // keeps its length, fades over all of it
    ASSERT_EQ (shorter.getNumSamples(), 20);
    // The fade of 40 shrinks to the 20 frames there are, which makes the gain at frame 10 (20 -
    // 10) / 20 = 0.5.
    EXPECT_FLOAT_EQ (shorter.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (shorter.getSample (0, 10), 0.5f);

    // With one frame the fade is one frame long too, and its gain is 1.
    auto single = ones (2, 1);
    drums::fadeTrim (single, 30869, 1764);
    ASSERT_EQ (single.getNumSamples(), 1);
    EXPECT_EQ (single.getSample (0, 0), 1.0f);
}

TEST (DrumShaping, CrushAndSaturate)
{
    juce::AudioBuffer<float> sound (1, 6);
    const float values[] = { 0.30f, -0.71f, 0.12f, 0.5f, -0.26f, 0.9f };
    for (int i = 0; i < 6; ++i)
        sound.setSample (0, i, values[i]);

    auto plain = sound;
    drums::crush (plain, 4.0f, false);
    // Values are rounded to steps of 1/4: 0.30 * 4 = 1.2 rounds to 1 and gives 0.25, and 0.12 * 4
    // = 0.48 rounds to 0.
    const float expectedPlain[] = { 0.25f, -0.75f, 0.0f, 0.5f, -0.25f, 1.0f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (plain.getSample (0, i), expectedPlain[i]) << i;

    // With the hold on, each even sample is repeated over the odd one after it, so inputs 1, 3 and
    // 5 do not reach the output.
    auto held = sound;
    drums::crush (held, 4.0f, true);
    for (int i = 0; i < 6; i += 2)
    {
        EXPECT_EQ (held.getSample (0, i), expectedPlain[i]);
        EXPECT_EQ (held.getSample (0, i + 1), held.getSample (0, i));
    }

    auto full = ones (1, 2);
    full.setSample (0, 1, -1.0f);
    // The curve is scaled so that full scale maps to itself in both directions.
    drums::saturate (full, 2.2f);
    EXPECT_FLOAT_EQ (full.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (full.getSample (0, 1), -1.0f);
}

TEST (DrumShaping, LoFiKickLayersOneAndTwoAddTheSameKick)
{
    // Starting from silence leaves just what the shaping adds, so two layers can be compared
    // without any source sound.
    const auto shapedSilence = [] (int layer)
    {
        juce::AudioBuffer<float> sound (2, 100);
        sound.clear();
        drums::shapeForMode (sound, 4, 0, layer, 1);
        return sound;
    };

    EXPECT_TRUE (sameAudio (shapedSilence (1), shapedSilence (2)));
    EXPECT_FALSE (sameAudio (shapedSilence (0), shapedSilence (1)));

    // Mode 0 and pieces a mode does not name stay as loaded.
    auto untouched = ones (2, 10);
    // The arguments after the buffer are mode, piece, layer and round robin.
    drums::shapeForMode (untouched, 0, 0, 0, 0);
    drums::shapeForMode (untouched, 1, 13, 0, 0);
    EXPECT_TRUE (sameAudio (untouched, ones (2, 10)));
}

TEST (DrumKitLoading, MachineKitsAreSynthesisedAndPanned)
{
    // Kit 2 is an 808 machine kit. The empty last argument means that nothing asks the load to
    // stop.
    const auto kit = drums::loadKit (noFile, 2, {});
    ASSERT_NE (kit, nullptr);

    for (int piece = 0; piece < drums::pieceCount; ++piece)
        for (int layer = 0; layer < 3; ++layer)
            for (int roundRobin = 0; roundRobin < 2; ++roundRobin)
                EXPECT_TRUE (sameAudio (kit->sounds[piece][layer][roundRobin], pannedSynthesis (808, piece, layer, roundRobin)))
                    << piece << " " << layer << " " << roundRobin;
}

TEST (DrumKitLoading, SampledKitsWithoutTheFileUse909RecipesAndTheirMode)
{
    const auto acoustic = drums::loadKit (noFile, 0, {});
    const auto pop = drums::loadKit (noFile, 4, {});
    ASSERT_NE (acoustic, nullptr);
    ASSERT_NE (pop, nullptr);

    for (int piece = 0; piece < drums::pieceCount; ++piece)
    {
        SCOPED_TRACE (piece);
        EXPECT_TRUE (sameAudio (acoustic->sounds[piece][1][0], pannedSynthesis (909, piece, 1, 0)));

        // Kit 4 has mode 1, so its expected sound is the 909 recipe, panned first and shaped
        // afterwards. Kit 0 above must equal the unshaped recipe.
        auto reshaped = pannedSynthesis (909, piece, 1, 0);
        drums::shapeForMode (reshaped, 1, piece, 1, 0);
        EXPECT_TRUE (sameAudio (pop->sounds[piece][1][0], reshaped));
    }

    // Every sound of every kit is there and finite, whatever its mode.
    for (int k = 0; k < drums::kitCount; ++k)
    {
        const auto kit = drums::loadKit (noFile, k, {});
        ASSERT_NE (kit, nullptr);
        for (const auto& piece : kit->sounds)
            for (const auto& layer : piece)
                for (const auto& sound : layer)
                {
                    ASSERT_EQ (sound.getNumChannels(), 2) << "kit " << k;
                    ASSERT_GT (sound.getNumSamples(), 0) << "kit " << k;
                    ASSERT_TRUE (std::isfinite (sound.getMagnitude (0, sound.getNumSamples()))) << "kit " << k;
                }
    }

    // Kits are numbered 0 to 6; a number outside that range gives no kit.
    EXPECT_EQ (drums::loadKit (noFile, 7, {}), nullptr);
    EXPECT_EQ (drums::loadKit (noFile, -1, {}), nullptr);
}

TEST (DrumKitLoading, SamplesComeFromTheFileExceptTheClap)
{
    fixtures::ScratchFolder scratch;
    // The file holds three decodable sounds and one broken one, so a single kit shows both loading
    // and falling back.
    const auto bytes = fixtures::makeSamplesFile ({
        { "dk_ac_kick_v0_r0_ogg", fixtureOgg ("stereo.ogg") },
        { "dk_ac_snare_v0_r0_ogg", fixtureOgg ("lead_in.ogg") },
        { "dk_perc_tamb_v2_r1_ogg", fixtureOgg ("short_tone.ogg") },
        { "dk_ac_rim_v0_r0_ogg", fixtures::bytesOf ("broken") },
    });
    const auto index = samples::Index::openFirstValid ({ fixtures::placeSamplesFile (scratch.sub ("res"), bytes) });
    const auto kit = drums::loadKit (index, 0, {});
    ASSERT_NE (kit, nullptr);

    const auto& kick = kit->sounds[0][0][0];
    EXPECT_EQ (kick.getNumSamples(), 44100); // the stream's own length, no lead-in trim
    EXPECT_NEAR (kick.getMagnitude (0, 0, 44100), 0.25f, 0.06f); // lossy: the peak moves a little
    EXPECT_NEAR (kick.getMagnitude (1, 0, 44100), 0.5f, 0.06f);

    const auto& snare = kit->sounds[1][0][0]; // a mono entry fills both sides
    EXPECT_EQ (snare.getNumSamples(), 44100);
    for (int i = 0; i < 44100; i += 97)
        ASSERT_EQ (snare.getSample (0, i), snare.getSample (1, i));

    // The entry's v2 and r1 are the layer and round robin indices, and kit 0 finds it under the
    // percussion family.
    EXPECT_EQ (kit->sounds[12][2][1].getNumSamples(), 66150);
    EXPECT_TRUE (sameAudio (kit->sounds[2][0][0], pannedSynthesis (909, 2, 0, 0))); // undecodable: synthesised
    EXPECT_TRUE (sameAudio (kit->sounds[3][0][0], pannedSynthesis (909, 3, 0, 0)));
    // The fallback is decided per sound: the kick's first round robin came from the file, its
    // second is missing there and is synthesised.
    EXPECT_TRUE (sameAudio (kit->sounds[0][0][1], pannedSynthesis (909, 0, 0, 1)));
}

TEST (DrumKitLoading, StoppedLoadIsDropped)
{
    int asked = 0;
    // The eleventh question is the first to return true, after ten sounds. The result is null, not
    // a partly filled kit.
    EXPECT_EQ (drums::loadKit (noFile, 3, [&] { return ++asked > 10; }), nullptr);
    EXPECT_EQ (asked, 11); // asked before every sound
}

//==============================================================================
TEST (DrumBank, LoadsEachWantedKitOnceAndKeepsIt)
{
    drums::Bank bank (&noFile);
    int first = 0, second = 0;
    // Atomic because the bank's thread reads it through the provider while the test writes it.
    std::atomic<int> secondKit { 2 };
    bank.addProvider (&first, [] { return 3; });
    bank.addProvider (&second, [&] { return secondKit.load(); });
    bank.startThread();

    // Loading runs on the bank's thread, so the slots fill some time after startThread().
    ASSERT_TRUE (waitFor ([&] { return bank.slot (2) != nullptr && bank.slot (3) != nullptr; }));
    EXPECT_EQ (bank.loadedCount(), 2);

    // Both providers now want kit 3, which is loaded already. The pause gives the loader time to
    // ask again; the count must stay at 2 and kit 2 must stay although nobody wants it.
    secondKit = 3;
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    EXPECT_EQ (bank.loadedCount(), 2);
    EXPECT_NE (bank.slot (2), nullptr);

    bank.removeProviders (&first);
    // This provider refers to secondKit, which is declared after the bank and so destroyed before
    // it. It has to be gone before the scope ends.
    bank.removeProviders (&second);
}

TEST (DrumBank, DrumsOffLoadsNothing)
{
    drums::Bank bank (&noFile);
    int owner = 0;
    std::atomic<int> calls { 0 };
    bank.addProvider (&owner, [&] { ++calls; return -1; });
    bank.addProvider (&owner, [&] { ++calls; return 7; });
    bank.startThread();

    // Waiting for six calls shows that the loader has asked repeatedly, so an empty bank isn't
    // just one that has not started yet.
    ASSERT_TRUE (waitFor ([&] { return calls >= 6; }));
    EXPECT_EQ (bank.loadedCount(), 0);
    // Runs one past both ends, so slot() must also return null for numbers out of range.
    for (int k = -1; k <= drums::Bank::slotCount; ++k)
        EXPECT_EQ (bank.slot (k), nullptr);

    bank.removeProviders (&owner);
}

TEST (DrumBank, ProcessorsShareOneLoader)
{
    auto first = sharedDrumBank();
    auto second = sharedDrumBank();
    EXPECT_EQ (first, second);
    EXPECT_EQ (first->getThreadName(), "Quorvelle drums");
    EXPECT_TRUE (first->isThreadRunning());

    // The weak pointer shows that sharedDrumBank() does not keep the bank alive: it goes with its
    // last user, and the next call makes another.
    std::weak_ptr<drums::Bank> watch = first;
    first.reset();
    second.reset();
    EXPECT_TRUE (watch.expired());
    EXPECT_NE (sharedDrumBank(), nullptr);
}

TEST (DrumBank, DestroyingABusyBankStopsIt)
{
    int owner = 0;
    {
        drums::Bank bank (&noFile);
        bank.addProvider (&owner, [] { return 1; });
        bank.addProvider (&owner, [] { return 6; });
        bank.startThread();
        // Gives the thread time to begin loading, so that the destructor meets a bank at work. The
        // test passes by getting past the end of the scope.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    SUCCEED();
}
