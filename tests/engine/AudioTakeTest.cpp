/*
 * Follows a recorded take from audio feed to saved files, at two levels: TakeWriters alone, and a
 * processor driven by a TakeRecorder inside TakeRig. The rig replaces the recorder's delay, its
 * two save prompts and its message display with plain members, so a test decides when the tail
 * ends and reads back what the user would be shown. A complete run toggles recording on, feeds
 * blocks, toggles it off, feeds the tail, calls the stored delayed callback, saves, and then pumps
 * messages. Feeding happens on the test's own thread, without an audio device.
 */
#include "PortRig.h"

#include <localisation/localisation.h>
#include <state/ExternalTool.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    juce::File tempFolder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory);
    }

    juce::AudioBuffer<float> tone (int numSamples, float level)
    {
        // Both channels hold the same sine. Its phase moves 0.05 radians per sample, so 480
        // samples cover 24 radians, nearly four cycles, and some sample falls within 0.025 radians
        // of a crest. The measured peak is therefore within about 0.03 % of the level, which the
        // peak check with tolerance 0.001 relies on.
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, level * std::sin ((float) i * 0.05f));
        return buffer;
    }

    juce::String soxi (const char* option, const juce::File& file)
    {
        // A tool that cannot be found gives an empty string, which the format test uses as its
        // signal to skip.
        const auto tool = statetest::findTool ("soxi");
        if (! tool)
            return {};
        return statetest::runTool (*tool, { option, file.getFullPathName() }).output.trim();
    }

    /** A format writer that counts the frames it is given and can hold the disk up until it is released. */
    struct StallingWriter : public juce::AudioFormatWriter
    {
        // There is no output stream because nothing is stored, only counted. Both references must
        // outlive the writer.
        StallingWriter (std::atomic<juce::int64>& framesToCount, juce::WaitableEvent& gateToWaitOn)
            : juce::AudioFormatWriter (nullptr, "stalling", 48000.0, 2, 32), frames (framesToCount), gate (gateToWaitOn)
        {
            usesFloatingPointData = true;
        }

        bool write (const int**, int numSamples) override
        {
            // Waits without a timeout, so frames count as written only once the gate has been
            // opened.
            gate.wait (-1);
            frames += numSamples;
            return true;
        }

        std::atomic<juce::int64>& frames;
        juce::WaitableEvent& gate;
    };

    /** Records a take with the processor's writers, fed directly with a sounding chord stem and silent others. */
    struct TakeRig
    {
        // The recorder is built on the processor, and the presenter's callback fills messages.
        // Members are destroyed in reverse order, so the processor and messages must stay declared
        // ahead of their users.
        ChordPlayerProcessor processor;
        TakeRecorder recorder { processor, true };
        std::function<void()> delayed;
        std::vector<juce::String> messages;
        const ScopedMessagePresenter presenter { [this] (const juce::String& text) { messages.push_back (text); } };
        int audioOffers = 0, midiOffers = 0;

        TakeRig()
        {
            processor.setRateAndBufferSizeDetails (48000.0, 480);
            processor.prepareToPlay (48000.0, 480);
            // The callback is kept rather than run, which leaves the take in its finishing state
            // until the test calls delayed itself. The expected delay is checked at every request.
            recorder.schedule = [this] (int delayMs, std::function<void()> callback)
            {
                EXPECT_EQ (delayMs, TakeRecorder::tailMs);
                delayed = std::move (callback);
            };
            recorder.chooseSaveAudio = [this] { ++audioOffers; };
            recorder.chooseSaveRecording = [this] { ++midiOffers; };
        }


        void feed (int numBlocks, float chordLevel)
        {
            // The mix level is fixed at 0.5 whatever the chord level, so a silent chord stem can
            // accompany a sounding mix. Each block is 10 ms at 48 kHz.
            const auto mix = tone (480, 0.5f);
            const auto chords = tone (480, chordLevel);
            juce::AudioBuffer<float> silent (2, 480);
            silent.clear();
            for (int i = 0; i < numBlocks; ++i)
                processor.audioTake.feed (mix, { &chords, &silent, &silent, &silent }, 480);
        }

        void pumpMessages()
        {
            // Runs the message loop for 50 ms so that work posted to the message thread is handled
            // before a test looks at messages.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        }
    };
}

//==============================================================================
TEST (AudioTake, FilesAreTwoChannel24BitWavAtTheProcessorsRate)
{
    TakeRig rig;
    ASSERT_TRUE (rig.processor.startAudioTake());
    // 100 blocks of 480 samples make 48000 frames, exactly one second; soxi must report that
    // length for each file checked.
    rig.feed (100, 0.3f);
    rig.processor.stopAudioTake();

    // Stem 0 carries the chord tone and stem 3 only silence, so the loop also shows that a silent
    // stem gets a file of full length.
    for (const auto& file : { ChordPlayerProcessor::mixTakeFile(), ChordPlayerProcessor::takeFile (0), ChordPlayerProcessor::takeFile (3) })
    {
        SCOPED_TRACE (file.getFileName());
        ASSERT_TRUE (file.existsAsFile());
        if (soxi ("-t", file).isEmpty())
            GTEST_SKIP() << "soxi is not installed";

        EXPECT_EQ (soxi ("-t", file), "wav");
        EXPECT_EQ (soxi ("-e", file), "Signed Integer PCM");
        EXPECT_EQ (soxi ("-b", file), "24");
        EXPECT_EQ (soxi ("-c", file), "2");
        EXPECT_EQ (soxi ("-r", file), "48000");
        EXPECT_EQ (soxi ("-s", file), "48000");
    }

    EXPECT_EQ (rig.processor.audioTake.takeLength.load(), 48000);
    EXPECT_NEAR (rig.processor.audioTake.stemPeaks[0].load(), 0.3f, 0.001f);
    EXPECT_EQ (rig.processor.audioTake.stemPeaks[1].load(), 0.0f);
}

TEST (AudioTake, MonoOutputFillsBothChannelsOfTheMix)
{
    TakeWriters writers;
    ASSERT_TRUE (writers.start (tempFolder().getChildFile ("mono.wav"), {}, 48000.0));
    auto mono = tone (480, 0.5f);
    // The last argument keeps the existing samples while the second channel is dropped; without it
    // the remaining channel's content would be undefined.
    mono.setSize (1, 480, true);
    writers.feed (mono, {}, 480);
    writers.stop();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (tempFolder().getChildFile ("mono.wav")), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> back (2, 480);
    reader->read (&back, 0, 480, 0, true, true);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ (back.getSample (0, i), back.getSample (1, i));
    // Equal channels would also be found in a silent file, so the second channel must have a real
    // level as well.
    EXPECT_GT (back.getMagnitude (1, 0, 480), 0.4f);
}

TEST (AudioTake, RefusedBlocksBecomeSilenceSoEveryFileKeepsItsLength)
{
    TakeWriters writers;
    // The writers are installed by hand instead of through start, so the test has to start the
    // disk thread itself.
    writers.takeThread.startThread();

    // Manual reset: one signal stays in force and releases all five writers, however often each
    // one waits.
    juce::WaitableEvent gate (true);
    std::array<std::atomic<juce::int64>, 5> frames {};
    // Index -1 is the mix and 0 upwards are the stems, hence the shift by one into frames. With
    // room for 2048 samples, a writer takes four blocks of 480 (1920) while the disk is held up; a
    // fifth would need 2400.
    for (int i = -1; i < TakeWriters::numStems; ++i)
        writers.install (i, std::make_unique<TakeWriters::Writer> (new StallingWriter (frames[(size_t) i + 1], gate),
                                                                     writers.takeThread, 2048));

    const auto block = tone (480, 0.5f);
    const int numBlocks = 40;
    for (int i = 0; i < numBlocks; ++i)
        writers.feed (block, { &block, &block, &block, &block }, 480);

    // Proves that the buffers really overflowed; otherwise the equal lengths below would show
    // nothing about refused blocks.
    EXPECT_GT (writers.refusedBlocks.load(), 0);

    // The gate opens before stop, because frames still buffered can reach the counters only when
    // the writers no longer wait.
    gate.signal();
    writers.stop();

    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE (i);
        // 40 blocks of 480 make 19200 frames. Reaching that number despite refusals means the
        // missing blocks were made up in every file.
        EXPECT_EQ (frames[i].load(), numBlocks * 480);
    }
    EXPECT_EQ (writers.takeLength.load(), numBlocks * 480);
}

TEST (AudioTake, HeldLockSkipsTheBlockForEveryFile)
{
    TakeWriters writers;
    ASSERT_TRUE (writers.start (tempFolder().getChildFile ("held.wav"), {}, 48000.0));
    const auto block = tone (480, 0.5f);
    {
        // A SpinLock is not re-entrant, so feed must only try the lock: waiting for it on this
        // same thread would never end.
        const juce::SpinLock::ScopedLockType scope (writers.takeLock);
        writers.feed (block, {}, 480);
    }
    EXPECT_EQ (writers.takeLength.load(), 0);
    writers.feed (block, {}, 480);
    EXPECT_EQ (writers.takeLength.load(), 480);
    writers.stop();
}

//==============================================================================
TEST (AudioTake, SavedMessageShowsMinutesAndSeconds)
{
    struct Case { double seconds; const char* shown; };
    // The pair 64.5 and 65.5 fixes the rounding: halves go to the even second, giving 64 and 66.
    // The other cases cover zero padding and minutes above nine.
    const Case cases[] = { { 65.4, "1:05" }, { 9.0, "0:09" }, { 0.4, "0:00" }, { 64.5, "1:04" }, { 65.5, "1:06" }, { 600.0, "10:00" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        takefiles::SavedTake take;
        take.target = tempFolder().getChildFile ("Song.wav");
        // Rounding to whole frames keeps a product such as 65.4 * 48000 from losing a frame to
        // truncation.
        take.seconds = takefiles::seconds ((juce::int64) std::llround (c.seconds * 48000.0), 48000.0);
        EXPECT_EQ (takefiles::minutesAndSeconds (take.seconds), c.shown);
        EXPECT_TRUE (takefiles::savedMessage (take).contains (juce::String ("(") + c.shown + "):\nSong.wav"));
    }

    // A rate of zero gives zero seconds instead of a division by it.
    EXPECT_EQ (takefiles::seconds (48000, 0.0), 0);

    // Blocks the disk refused are reported, since they are silence in every file.
    takefiles::SavedTake stalled;
    stalled.target = tempFolder().getChildFile ("Song.wav");
    EXPECT_EQ (takefiles::savedMessage (stalled).indexOf (": 3"), -1);
    stalled.refusedBlocks = 3;
    EXPECT_TRUE (takefiles::savedMessage (stalled).endsWith (": 3"));
}

TEST (AudioTake, SaveCopiesTheTakeTheSoundingPartsAndTheMidiBesideIt)
{
    TakeRig rig;
    rig.recorder.toggleRecording();
    ASSERT_TRUE (rig.processor.published.recordingArmed.load());
    ASSERT_TRUE (rig.processor.published.playing.load());

    // The processor's own clock plays the chain into the MIDI recording; with "MIDI only" the built-in sound
    // stays silent, so only the chord stem fed below sounds.
    portrig::setParameter (rig.processor, ParameterIds::midiOut, 2.0f);

    juce::AudioBuffer<float> buffer (2, 480);
    for (int i = 0; i < 100; ++i)
    {
        juce::MidiBuffer midi;
        rig.processor.processBlock (buffer, midi);
    }
    rig.feed (100, 0.3f);

    rig.recorder.toggleRecording();
    EXPECT_FALSE (rig.processor.published.recordingArmed.load());
    EXPECT_TRUE (rig.recorder.isFinishing());

    // A second command while the take finishes is ignored.
    rig.recorder.toggleRecording();
    EXPECT_FALSE (rig.processor.published.recordingArmed.load());
    EXPECT_FALSE (rig.processor.published.playing.load());

    // Calling an empty std::function throws, so the test stops here if the recorder never
    // scheduled the end of the tail.
    ASSERT_TRUE (rig.delayed);
    rig.feed (10, 0.0f);            // the tail goes into the still installed writers
    rig.delayed();
    EXPECT_FALSE (rig.recorder.isFinishing());
    EXPECT_EQ (rig.audioOffers, 1);
    EXPECT_EQ (rig.midiOffers, 0);

    const auto folder = tempFolder().getChildFile ("saved");
    folder.createDirectory();
    const auto target = folder.getChildFile ("Song.wav");
    const auto oldChords = takefiles::partFileBeside (target, 0);
    // An older chord file already lies at the target; its size afterwards shows that saving
    // replaced it.
    oldChords.replaceWithText ("old");

    // The chosen extension is replaced: the audio ends up in Song.wav and the MIDI in Song.mid.
    rig.recorder.saveTake (folder.getChildFile ("Song.anything"));
    rig.pumpMessages();

    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), ChordPlayerProcessor::mixTakeFile().getSize());
    EXPECT_TRUE (folder.getChildFile ("Song.mid").existsAsFile());
    EXPECT_EQ (oldChords.getSize(), ChordPlayerProcessor::takeFile (0).getSize());
    // Stems 1 to 3 never sounded, so no part files appear for them.
    EXPECT_FALSE (takefiles::partFileBeside (target, 1).exists());
    EXPECT_FALSE (takefiles::partFileBeside (target, 2).exists());
    EXPECT_FALSE (takefiles::partFileBeside (target, 3).exists());

    ASSERT_EQ (rig.messages.size(), 1u);
    // 100 processed, 100 fed and 10 tail blocks make 100800 frames, or 2.1 seconds, shown as 0:02.
    EXPECT_TRUE (rig.messages[0].contains ("(0:02)"));
    // One part file, the chords, was saved beside the mix.
    EXPECT_TRUE (rig.messages[0].contains (": 1 ("));
    EXPECT_TRUE (rig.messages[0].contains ("Song.mid"));
}

TEST (AudioTake, RecordCommandDoesNothingInAPlugin)
{
    ChordPlayerProcessor processor;
    // With false as the second argument the toggle must leave both the MIDI recording and the take
    // writers untouched.
    TakeRecorder recorder (processor, false);
    recorder.toggleRecording();
    EXPECT_FALSE (processor.published.recordingArmed.load());
    EXPECT_FALSE (processor.audioTake.hasMixWriter());
}

TEST (AudioTake, SaveWithoutAFinishedTakeReportsFailureAndKeepsTheTarget)
{
    TakeRig rig;
    const auto target = tempFolder().getChildFile ("Kept.wav");
    // Existing content makes a partial or failed overwrite visible.
    target.replaceWithText ("keep me");

    rig.recorder.saveTake (target);
    rig.pumpMessages();

    EXPECT_EQ (target.loadFileAsString(), "keep me");
    ASSERT_EQ (rig.messages.size(), 1u);
    EXPECT_EQ (rig.messages[0], localise ("Не получилось сохранить аудиофайл."));
}
