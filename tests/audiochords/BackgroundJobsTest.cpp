/*
 * Runs real threads through the job registry to check its start, cancel and join paths, including
 * a join that times out. A body receives its cancel flag by reference and start() hands the caller
 * a pointer to that flag, so one job can be stopped alone or the whole set through
 * cancelAndJoinAll(). The polling loops in the tests have an upper limit, so a job that does not
 * end in time shows as a failed expectation.
 */
#include <audiochords/audiochords.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using audiochords::BackgroundJobs;

TEST (BackgroundJobs, CancelRaisesEveryFlagAndJoinWaitsForTheBodies)
{
    BackgroundJobs jobs;
    std::atomic<int> ended { 0 };

    for (int i = 0; i < 3; ++i)
        ASSERT_NE (jobs.start ([&ended] (const BackgroundJobs::CancelFlag& cancelled)
        {
            while (! cancelled.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ++ended;
        }), nullptr);

    // The bodies spin until they are cancelled, so none can end before this count is read.
    EXPECT_EQ (jobs.running(), 3);
    EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
    EXPECT_EQ (ended.load(), 3);
    EXPECT_EQ (jobs.running(), 0);
}

TEST (BackgroundJobs, FinishedJobsAreJoinedAndOwnFlagCancelsOneJob)
{
    BackgroundJobs jobs;
    std::atomic<bool> second { false };

    auto flag = jobs.start ([] (const BackgroundJobs::CancelFlag& cancelled)
    {
        while (! cancelled.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
    ASSERT_NE (flag, nullptr);
    ASSERT_NE (jobs.start ([&second] (const BackgroundJobs::CancelFlag&) { second = true; }), nullptr);

    flag->store (true);
    for (int i = 0; i < 5000 && jobs.running() > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    EXPECT_EQ (jobs.running(), 0);
    EXPECT_TRUE (second.load());
    EXPECT_TRUE (jobs.cancelAndJoinAll (0));
}

TEST (BackgroundJobs, JoinGivesUpAfterItsTimeAndTheJobStillEndsSafely)
{
    // Both flags sit outside the inner scope because the body holds references to them and
    // outlives the registry.
    std::atomic<bool> release { false };
    std::atomic<bool> ended { false };
    {
        BackgroundJobs jobs;
        ASSERT_NE (jobs.start ([&] (const BackgroundJobs::CancelFlag&)
        {
            while (! release.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            ended = true;
        }), nullptr);

        const auto before = std::chrono::steady_clock::now();
        // The body never looks at its cancel flag, so the 50 ms have to run out.
        EXPECT_FALSE (jobs.cancelAndJoinAll (50));
        EXPECT_LT (std::chrono::steady_clock::now() - before, std::chrono::seconds (2));
    }

    // The registry is gone; the thread it let go still reports its end into the state it shares.
    release = true;
    for (int i = 0; i < 5000 && ! ended.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_TRUE (ended.load());
    // ended is set inside the body, before the thread has returned from it; the pause gives the
    // thread time to finish.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

TEST (BackgroundJobs, AStartThatCannotRunReturnsNothingAndNeverRunsTheBody)
{
    BackgroundJobs full (0);
    bool ran = false;
    EXPECT_EQ (full.start ([&ran] (const BackgroundJobs::CancelFlag&) { ran = true; }), nullptr);
    EXPECT_EQ (full.start (nullptr), nullptr);
    EXPECT_TRUE (full.cancelAndJoinAll (0));
    EXPECT_FALSE (ran);
}
