#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audiochords
{

/** The process's background threads (analysis jobs, and anything else that must not outlive the module): each
    job gets a cancel flag, and the registry joins them, with a bounded wait, when the owner asks or when the
    module unloads. A job that is still running when the wait runs out is left to finish on its own: blocking a
    host's unload for ever would be worse than a thread that ends a little later.

    [any thread] every member function. */
class BackgroundJobs
{
public:
    /** The cancel flag a job's body polls between its steps. */
    using CancelFlag = std::atomic<bool>;
    using Body = std::function<void (const CancelFlag& cancelled)>;

    /** maxRunning bounds the threads alive at once; a start beyond it fails like a thread the system refuses. */
    explicit BackgroundJobs (int maxRunning = 64);

    /** Cancels every job and waits up to two seconds for them. */
    ~BackgroundJobs();

    /** The registry the whole process shares; destroyed (and so joined) when the module unloads. */
    static BackgroundJobs& shared();

    /** Runs the body on a new thread. Returns the job's cancel flag, or nothing when no thread could be started
        (the body then never runs). */
    std::shared_ptr<CancelFlag> start (Body body);

    /** The same, with a function that cancelAndJoinAll calls (on its own thread, after raising the flag) to wake a
        body blocked in a call that does not poll the flag, such as a network read. It must not block. */
    std::shared_ptr<CancelFlag> start (Body body, std::function<void()> interrupt);

    /** Raises every job's cancel flag and waits until they have all returned, at most timeoutMs milliseconds.
        True when none is left running. */
    bool cancelAndJoinAll (int timeoutMs);

    /** Threads started and not yet returned. */
    int running() const;

    /** Held by every processor: when the last one of the process goes, the shared registry's jobs are cancelled
        and joined (at most two seconds), so that none runs on in a module the host is about to unload. */
    class ProcessUser
    {
    public:
        ProcessUser();
        ~ProcessUser();
        ProcessUser (const ProcessUser&) = delete;
        ProcessUser& operator= (const ProcessUser&) = delete;

        /** Users alive now. */
        static int count();
    };

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<CancelFlag> cancelled;
        std::function<void()> interrupt;
        bool finished = false; // guarded by lock
    };

    // Shared with the threads, so that a thread left running past a timed-out wait still has somewhere to
    // report its end after the registry itself is gone.
    struct State
    {
        std::mutex lock;
        std::condition_variable jobEnded;
        std::vector<std::shared_ptr<Job>> jobs;
    };

    static void reapFinished (State&); // lock held

    const int maxRunning;
    const std::shared_ptr<State> state;
};

} // namespace audiochords
