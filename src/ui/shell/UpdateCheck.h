#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

/** Once per process, in the background, the product's site is asked for the latest version; the panel's timer
    polls the answer. Nothing here blocks the interface or reports a failure: without an answer there is no notice. */
namespace updatecheck
{
    /** The version this build is. */
    inline constexpr const char* runningVersion = "1.3.2";

    /** The shipped base addresses, separated by ";" and tried in order; HTTPS only. */
    extern const char* const shippedSiteList;

    /** [message thread] The base addresses in force: the shipped list unless replaced (tests serve their own). */
    juce::String siteList();
    void setSiteList (const juce::String& list);

    /** The first base address of the list in force, without trailing "/". */
    juce::String siteBase();

    /** [message thread] Starts the check at most once per process; with QV_FAKE_UPDATE set, takes its value
        (trimmed) instead of asking. Returns at once. */
    void start();

    /** [any thread] The latest version when it is newer than the running one, else "". */
    juce::String newerVersion();

    /** Whether the update notice has been shown in this process. */
    extern std::atomic<bool> noticeShown;

    //==============================================================================
    /** Compares versions part by part by each part's leading decimal integer (a missing or digit-less part
        counts 0). */
    bool isNewer (const juce::String& latest, const juce::String& running);

    /** A version text a manifest may carry: not empty, at most 32 characters, only digits and dots. */
    bool isPlainVersion (const juce::String& text);

    /** The trimmed member "version" of a manifest's text when it is a plain version, else "". */
    juce::String versionFromManifest (const juce::String& text);

    /** What one request may cost: its connection time-out, how long its body may take and how much of it is
        read. A body still coming after either limit is cut, and that base counts as failed. */
    struct Limits
    {
        int connectTimeoutMs = 5000;
        int bodyDeadlineMs = 10000;
        int maxBytes = 16 * 1024;
    };

    /** Lets another thread wake a request blocked in the network (the registry's cancel calls cancel). */
    class StreamCanceller
    {
    public:
        /** [any thread] Aborts the request in progress and every later one. */
        void cancel();

        /** [request thread] Registers the stream in progress (nullptr when it ends); false once cancelled. */
        bool track (juce::WebInputStream* stream);

    private:
        std::mutex lock;
        juce::WebInputStream* current = nullptr; // guarded by lock
        bool cancelled = false;                   // guarded by lock
    };

    /** Tries each base of the list in order and returns the first plain version a manifest gives, or "". Stops
        early when the flag is raised or the canceller cancels. [background thread] */
    juce::String fetchLatest (const juce::String& list, const std::atomic<bool>& cancelled, const Limits& limits = {},
                              StreamCanceller* canceller = nullptr);

    /** [message thread] Forgets the process's check, its answer and the notice, so that a test can start again. */
    void resetForTesting();

    /** [any thread] The latest version known, "" before any answer. */
    juce::String latestVersion();
}
