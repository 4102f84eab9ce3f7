/*
 * Runs functions on their own threads and keeps a bounded list of them so that they can be
 * cancelled and joined together. The list and the finished marks sit in a State guarded by its
 * lock and shared with each thread. A thread marks its job finished and signals jobEnded; the next
 * start or cancelAndJoinAll then joins and removes it. ProcessUser counts its live instances and
 * empties the shared registry when the last one goes.
 */
#include "BackgroundJobs.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace audiochords
{

BackgroundJobs::BackgroundJobs (int maxRunningJobs)
    : maxRunning (maxRunningJobs), state (std::make_shared<State>())
{
}

BackgroundJobs::~BackgroundJobs()
{
    cancelAndJoinAll (2000);
}

BackgroundJobs& BackgroundJobs::shared()
{
    static BackgroundJobs jobs;
    return jobs;
}

std::shared_ptr<BackgroundJobs::CancelFlag> BackgroundJobs::start (Body body)
{
    return start (std::move (body), {});
}

std::shared_ptr<BackgroundJobs::CancelFlag> BackgroundJobs::start (Body body, std::function<void()> interrupt)
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Finished jobs are removed first, so they don't use up places under maxRunning.
    reapFinished (*state);

    if (body == nullptr || (int) state->jobs.size() >= maxRunning)
        return {};

    auto job = std::make_shared<Job>();
    job->cancelled = std::make_shared<CancelFlag> (false);
    job->interrupt = std::move (interrupt);

    try
    {
        // The thread holds its own references to the state and the job, so both outlive a detach.
        // The lock held by start keeps a very short job from reporting its end before it is in the
        // list. An exception escaping the body would terminate the process.
        job->thread = std::thread ([shared = state, job, work = std::move (body)]
        {
            work (*job->cancelled);

            {
                const std::lock_guard<std::mutex> ended (shared->lock);
                job->finished = true;
            }
            // Notified after the lock is released, so the woken waiter can take it at once.
            shared->jobEnded.notify_all();
        });
    }
    catch (const std::system_error&)
    {
        return {};
    }

    state->jobs.push_back (job);
    return job->cancelled;
}

bool BackgroundJobs::cancelAndJoinAll (int timeoutMs)
{
    std::unique_lock<std::mutex> guard (state->lock);

    // The interrupts run with the lock held, so one that called back into this registry would
    // deadlock.
    for (auto& job : state->jobs)
    {
        job->cancelled->store (true);
        if (! job->finished && job->interrupt)
            job->interrupt();
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (std::max (0, timeoutMs));
    // Waiting releases the lock, which the threads need to mark themselves finished. With no jobs
    // the condition holds at once, and a timeout of zero just tests it.
    const bool allEnded = state->jobEnded.wait_until (guard, deadline, [this]
    {
        return std::all_of (state->jobs.begin(), state->jobs.end(), [] (auto& job) { return job->finished; });
    });

    reapFinished (*state);

    // What is left did not end in time: let it finish on its own, holding the shared state.
    for (auto& job : state->jobs)
        if (job->thread.joinable())
            job->thread.detach();
    state->jobs.clear();

    return allEnded;
}

namespace
{
    std::mutex& usersLock()
    {
        static std::mutex lock;
        return lock;
    }

    int users = 0; // guarded by usersLock
}

BackgroundJobs::ProcessUser::ProcessUser()
{
    const std::lock_guard<std::mutex> guard (usersLock());
    ++users;
}

BackgroundJobs::ProcessUser::~ProcessUser()
{
    bool last = false;
    {
        const std::lock_guard<std::mutex> guard (usersLock());
        last = --users == 0;
    }

    // The wait happens outside usersLock, so a new user isn't held up for two seconds.
    if (last)
        BackgroundJobs::shared().cancelAndJoinAll (2000);
}

int BackgroundJobs::ProcessUser::count()
{
    const std::lock_guard<std::mutex> guard (usersLock());
    return users;
}

int BackgroundJobs::running() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    // Finished jobs stay in the list until they are reaped, so the list's size would count too
    // many.
    return (int) std::count_if (state->jobs.begin(), state->jobs.end(), [] (auto& job) { return ! job->finished; });
}

// Joining under the lock can't deadlock: a thread takes the lock only to set finished, and has let
// go of it by the time the mark is seen here.
void BackgroundJobs::reapFinished (State& s)
{
    for (auto it = s.jobs.begin(); it != s.jobs.end();)
    {
        if ((*it)->finished)
        {
            // The body has returned; joining waits only for the thread's last instructions.
            if ((*it)->thread.joinable())
                (*it)->thread.join();
            it = s.jobs.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

} // namespace audiochords
