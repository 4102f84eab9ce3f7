#include "RunningPlayHead.h"

#include <engine/engine.h>

#include <benchmark/benchmark.h>

// The default song for 60 s through the built VST3 module, bounced offline as a host bounces it, beside
// fluidsynth rendering the same song (the chain's exported MIDI, passes repeated to 60 s) with the FluidR3 GM
// soundfont. "ratio" is the module's time over fluidsynth's, both including loading their sounds; "renderRatio"
// leaves out the module's load (the plug-in and, offline, the wait for its samples before the first block);
// "blocksOnlyRatio" also leaves out releasing and destroying the module ("moduleTeardownSeconds"). Blocks after
// the first that took over 1 ms (a normal one takes about 0.1 ms) are counted apart: offline, they waited for a
// sound the song needs later that was still loading ("waitingBlocks", "waitingBlockSeconds"). Each side is run
// three times and its least times kept, so that another process taking the machine for a moment does not count;
// the module's load is the first run's, when nothing of it is in memory yet.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double songSeconds = 60.0;

    const juce::File soundFont ("/usr/share/sounds/sf2/FluidR3_GM.sf2");

    double secondsSince (juce::int64 started)
    {
        return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);
    }

    /** The default chain's export, its passes repeated until the song lasts 60 s at 120 bpm. */
    juce::File sixtySecondsOfTheChain (const juce::File& folder)
    {
        ChordPlayerProcessor processor;
        juce::File pass;
        if (! processor.exportChainMidi (pass, false, -1))
            return {};

        juce::MidiFile one;
        juce::FileInputStream in (pass);
        if (! in.openedOk() || ! one.readFrom (in))
            return {};

        const auto ticksPerQuarter = (double) one.getTimeFormat();
        const auto passTicks = processor.chainLengthBars() * 4.0 * ticksPerQuarter;
        const auto passes = (int) std::ceil (songSeconds * 2.0 * ticksPerQuarter / passTicks);

        juce::MidiFile song;
        song.setTicksPerQuarterNote ((int) ticksPerQuarter);
        for (int t = 0; t < one.getNumTracks(); ++t)
        {
            juce::MidiMessageSequence track;
            for (int p = 0; p < passes; ++p)
                track.addSequence (*one.getTrack (t), p * passTicks);
            track.updateMatchedPairs();
            song.addTrack (track);
        }

        const auto file = folder.getChildFile ("song.mid");
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && song.writeTo (out) ? file : juce::File();
    }

    void vst3AgainstFluidsynth (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const juce::File bundle (QUORVELLE_VST3_BUNDLE);
        const auto folder = juce::File::createTempFile ("vst3-fluidsynth");
        folder.createDirectory();

        if (! soundFont.existsAsFile())
        {
            state.SkipWithError ("the FluidR3 GM soundfont is not installed");
            return;
        }

        const auto midi = sixtySecondsOfTheChain (folder);
        if (midi == juce::File())
        {
            state.SkipWithError ("the chain's MIDI export failed");
            return;
        }

        constexpr auto never = 1.0e9;
        double loadSeconds = never, renderSeconds = never, teardownSeconds = never, waitSeconds = 0.0, fluidSeconds = never;
        int waitingBlocks = 0;
        float peak = 0.0f;

        for (auto _ : state)
        {
            {
                const auto started = juce::Time::getHighResolutionTicks();
                auto loaded = 0.0;

                juce::VST3PluginFormat format;
                juce::OwnedArray<juce::PluginDescription> found;
                format.findAllTypesForFile (found, bundle.getFullPathName());
                juce::String error;
                auto module = found.isEmpty() ? nullptr : format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
                if (module == nullptr)
                {
                    state.SkipWithError (("the VST3 module did not load: " + error).toRawUTF8());
                    break;
                }

                RunningPlayHead playHead;
                module->enableAllBuses();
                module->setNonRealtime (true);
                module->setPlayHead (&playHead);
                module->setRateAndBufferSizeDetails (sampleRate, blockSize);
                module->prepareToPlay (sampleRate, blockSize);

                juce::AudioBuffer<float> buffer (juce::jmax (2, module->getTotalNumInputChannels(), module->getTotalNumOutputChannels()), blockSize);
                juce::MidiBuffer events;
                const auto blocks = (int) std::ceil (songSeconds * sampleRate / blockSize);
                for (int b = 0; b < blocks; ++b)
                {
                    // Until the first block is back the module loads: the plug-in, then (offline) its sounds.
                    if (b == 1)
                        loaded = secondsSince (started);

                    buffer.clear();
                    events.clear();
                    const auto blockStarted = juce::Time::getHighResolutionTicks();
                    module->processBlock (buffer, events);
                    // A block ten times a normal one's cost waited for a sound still loading.
                    if (const auto blockSeconds = secondsSince (blockStarted); b > 0 && blockSeconds > 1.0e-3)
                    {
                        waitSeconds += blockSeconds;
                        ++waitingBlocks;
                    }

                    playHead.samplePosition += blockSize;
                    peak = juce::jmax (peak, buffer.getMagnitude (0, 0, blockSize));
                }

                const auto rendered = secondsSince (started) - loaded;

                module->releaseResources();
                module->setPlayHead (nullptr);
                module.reset();
                const auto whole = secondsSince (started);

                if (loadSeconds == never)
                    loadSeconds = loaded;
                renderSeconds = std::min (renderSeconds, rendered);
                teardownSeconds = std::min (teardownSeconds, whole - loaded - rendered);
            }

            {
                const auto started = juce::Time::getHighResolutionTicks();
                juce::ChildProcess fluidsynth;
                const juce::StringArray command { "fluidsynth", "-ni", "-q", "-r", "48000", "-F",
                                                  folder.getChildFile ("song.wav").getFullPathName(),
                                                  soundFont.getFullPathName(), midi.getFullPathName() };
                if (! fluidsynth.start (command, 0) || ! fluidsynth.waitForProcessToFinish (120000)
                    || fluidsynth.getExitCode() != 0)
                {
                    state.SkipWithError ("fluidsynth did not render the song");
                    break;
                }
                fluidSeconds = std::min (fluidSeconds, secondsSince (started));
            }
        }

        folder.deleteRecursively();

        if (peak < 1.0e-4f)
            state.SkipWithError ("the VST3 module rendered silence");

        if (renderSeconds == never || fluidSeconds == never)
            return;

        const auto moduleSeconds = loadSeconds + renderSeconds + teardownSeconds;

        state.counters["moduleSeconds"] = moduleSeconds;
        state.counters["fluidsynthSeconds"] = fluidSeconds;
        state.counters["moduleLoadSeconds"] = loadSeconds;
        state.counters["ratio"] = fluidSeconds > 0.0 ? moduleSeconds / fluidSeconds : 0.0;
        state.counters["renderRatio"] = fluidSeconds > 0.0 ? (moduleSeconds - loadSeconds) / fluidSeconds : 0.0;
        state.counters["blocksOnlyRatio"] = fluidSeconds > 0.0 ? renderSeconds / fluidSeconds : 0.0;
        state.counters["moduleTeardownSeconds"] = teardownSeconds;
        state.counters["waitingBlocks"] = waitingBlocks;
        state.counters["waitingBlockSeconds"] = waitSeconds;
    }
}

BENCHMARK (vst3AgainstFluidsynth)->Unit (benchmark::kSecond)->Iterations (3);
