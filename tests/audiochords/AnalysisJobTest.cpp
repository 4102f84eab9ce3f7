/*
 * Runs AnalysisJob against real background jobs and a real message loop: a call starts the work,
 * the result is posted as a message, and onResult runs when the test pumps the loop. The cases
 * cover a file, a capture, a receiver that goes away before or during delivery, jobs that cannot
 * start, and a raised cancel flag. BackgroundJobs is declared before the AnalysisJob that refers
 * to it, so the job is destroyed first.
 */
#include <audiochords/audiochords.h>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace audiochords;

namespace
{
    juce::File drumsOnly()
    {
        return juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/midi/drums_only.mid");
    }

    // Pumps the message loop until the condition holds or five seconds pass.
    template <typename Condition>
    bool pumpUntil (Condition condition)
    {
        // 500 rounds of 10 ms make the five seconds. The condition is asked once more at the end,
        // so a result from the last round still counts.
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return condition();
    }

    // Sleeps without pumping the message loop, so a finished job's message stays queued for the
    // caller to deliver later. It gives up quietly after 5,000 waits.
    void waitForJobs (BackgroundJobs& jobs)
    {
        for (int i = 0; i < 5000 && jobs.running() > 0; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

TEST (AnalysisJob, FileResultArrivesOnTheMessageThreadWithItsPath)
{
    BackgroundJobs jobs;
    AnalysisJob job (jobs);

    std::shared_ptr<Result> received;
    juce::String receivedPath;
    bool onMessageThread = false;
    job.onResult = [&] (std::shared_ptr<Result> result, const juce::String& path)
    {
        received = std::move (result);
        receivedPath = path;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    };

    ASSERT_TRUE (job.analyseFile (drumsOnly()));
    ASSERT_TRUE (pumpUntil ([&] { return received != nullptr; }));
    EXPECT_EQ (received->error, "empty");
    EXPECT_EQ (receivedPath, drumsOnly().getFullPathName());
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
}

TEST (AnalysisJob, SideChainSamplesAreTakenByTheJob)
{
    BackgroundJobs jobs;
    AnalysisJob job (jobs);

    std::shared_ptr<Result> received;
    // A start value that is not empty shows that the callback really wrote the empty path.
    juce::String receivedPath = "unset";
    job.onResult = [&] (std::shared_ptr<Result> result, const juce::String& path)
    {
        received = std::move (result);
        receivedPath = path;
    };

    auto samples = std::make_shared<std::vector<float>> (11025 * 2, 0.0f);
    ASSERT_TRUE (job.analyseCapture (samples, 11025.0, 100.0));
    ASSERT_TRUE (pumpUntil ([&] { return received != nullptr; }));
    EXPECT_EQ (received->error, "silent");
    EXPECT_EQ (received->tempo, 100.0);
    EXPECT_TRUE (receivedPath.isEmpty());
    // The job takes the contents out of the shared vector, so the caller is left with an empty one
    // after a successful start.
    EXPECT_TRUE (samples->empty());
    EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
}

TEST (AnalysisJob, AResultAfterTheReceiverIsGoneDoesNothing)
{
    BackgroundJobs jobs;
    int calls = 0;
    {
        AnalysisJob job (jobs);
        job.onResult = [&calls] (std::shared_ptr<Result>, const juce::String&) { ++calls; };
        ASSERT_TRUE (job.analyseFile (drumsOnly()));

        // The job ends and posts its message while the receiver still exists; it is delivered only later.
        waitForJobs (jobs);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
}

TEST (AnalysisJob, AReceiverDestroyedInItsOwnCallbackIsSafe)
{
    BackgroundJobs jobs;
    auto job = std::make_unique<AnalysisJob> (jobs);
    bool called = false;
    job->onResult = [&] (std::shared_ptr<Result>, const juce::String&)
    {
        job.reset();
        // Reads the lambda's captures after the job that held it was destroyed, so the callable
        // itself has to outlive the job for the length of the call.
        called = true;
    };

    ASSERT_TRUE (job->analyseFile (drumsOnly()));
    ASSERT_TRUE (pumpUntil ([&] { return called; }));
    EXPECT_EQ (job, nullptr);
    EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
}

TEST (AnalysisJob, AJobThatCannotStartSaysSoAndKeepsTheCapture)
{
    BackgroundJobs none (0);
    AnalysisJob job (none);
    bool called = false;
    job.onResult = [&called] (std::shared_ptr<Result>, const juce::String&) { called = true; };

    EXPECT_FALSE (job.analyseFile (drumsOnly()));

    auto samples = std::make_shared<std::vector<float>> (1000, 0.5f);
    EXPECT_FALSE (job.analyseCapture (samples, 11025.0, 120.0));
    // A refused start leaves all 1,000 samples with the caller, unlike the accepted capture above,
    // which was emptied.
    EXPECT_EQ (samples->size(), 1000u);
    EXPECT_FALSE (job.analyseCapture (nullptr, 11025.0, 120.0));

    // Gives a wrongly posted message the chance to arrive before the flag is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (called);
}

TEST (AnalysisJob, ARaisedCancelFlagStopsTheDecodingAndTheAnalysis)
{
    const auto song = juce::File (QUORVELLE_TEST_DATA).getChildFile ("audiochords/song_one.wav");
    ASSERT_TRUE (song.existsAsFile());

    // Raised before the calls, so the outcome does not depend on timing.
    std::atomic<bool> cancelled { true };
    EXPECT_EQ (audiochords::decodeAudioFile (song, &cancelled).error, audiochords::errors::cancelled);
    EXPECT_EQ (audiochords::analyseFile (song, &cancelled).error, audiochords::errors::cancelled);

    std::vector<float> samples ((size_t) (11025 * 4), 0.1f);
    const auto stopped = audiochords::analyseCapture (samples, 11025.0, 120.0, &cancelled);
    EXPECT_FALSE (stopped.ok);
    EXPECT_EQ (stopped.error, audiochords::errors::cancelled);

    // A flag that stays down changes nothing.
    cancelled = false;
    EXPECT_TRUE (audiochords::decodeAudioFile (song, &cancelled).ok());
    // Compares the two errors with each other, so the test holds whatever the analysis of this
    // song ends in.
    EXPECT_EQ (audiochords::analyseFile (song, &cancelled).error, audiochords::analyseFile (song).error);
}
