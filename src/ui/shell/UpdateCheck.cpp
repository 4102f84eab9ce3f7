/*
 * Finds the latest published version in the background and tells whether it is newer than the
 * running one. start launches one job, which tries the listed sites in order and stores the first
 * valid answer under the lock; latestVersion and newerVersion read that text and return an empty
 * string until it is there. A failed site only yields an empty string, so the job moves on to the
 * next one. StreamCanceller lets another thread interrupt a request that is blocked on the
 * network.
 */
#include "UpdateCheck.h"

#include <audiochords/audiochords.h>
#include <theory/theory.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace updatecheck
{
    // Base addresses separated by semicolons, in the order they are tried; siteBase returns the
    // first.
    const char* const shippedSiteList = "https://quorvelle.example.org;https://mirror.quorvelle.example.net";

    std::atomic<bool> noticeShown { false };

    namespace
    {
        // Guards latest and sites, which the background job and the callers share. It is not held
        // during network access.
        juce::CriticalSection lock;
        juce::String latest;             // guarded by lock
        juce::String sites { shippedSiteList };
        std::atomic<bool> started { false };

        juce::String withoutTrailingSlashes (juce::String base)
        {
            base = base.trim();
            while (base.endsWithChar ('/'))
                base = base.dropLastCharacters (1);
            return base;
        }

        int leadingInteger (const juce::String& part)
        {
            // Digits beyond nine would overflow; no version part is that long.
            const auto digits = part.initialSectionContainingOnly ("0123456789").substring (0, 9);
            // "12rc1" counts as 12, and a part without leading digits or an empty one counts as 0.
            return digits.isEmpty() ? 0 : digits.getIntValue();
        }

        /** One base's manifest, read within the limits; "" on any failure. */
        juce::String readManifest (const juce::String& base, const std::atomic<bool>& cancelled, const Limits& limits,
                                   StreamCanceller* canceller)
        {
            juce::WebInputStream stream (juce::URL (base + "/version.json"), false);
            stream.withConnectionTimeout (limits.connectTimeoutMs).withNumRedirectsToFollow (5);

            // Registered before connecting, so that cancel can also interrupt the connection
            // attempt. A false result means cancel came first, and no request is made.
            if (canceller != nullptr && ! canceller->track (&stream))
                return {};

            // Declared after the stream and therefore destroyed before it on every return path, so
            // the canceller never keeps a pointer to a dead stream.
            struct Untrack
            {
                StreamCanceller* c;
                ~Untrack() { if (c != nullptr) c->track (nullptr); }
            } untrack { canceller };

            if (cancelled.load() || ! stream.connect (nullptr))
                return {};

            const int status = stream.getStatusCode();
            if (status < 200 || status >= 300)
                return {};

            // The clock starts once the headers are in, so this limit covers the body only;
            // connecting has its own timeout.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (limits.bodyDeadlineMs);
            juce::MemoryBlock body;
            // Small reads: the stream fills a whole request before it returns, so a server that drips its answer
            // would otherwise hold the job past the deadline.
            char buffer[16];

            while (! stream.isExhausted())
            {
                if (cancelled.load() || std::chrono::steady_clock::now() > deadline)
                    return {};

                // Each read is capped at what is left: with a limit of 20 bytes the second read
                // asks for 4, not 16. If the limit is reached and the stream is still not
                // exhausted, the whole answer is dropped.
                const int room = limits.maxBytes - (int) body.getSize();
                if (room <= 0)
                    return {}; // more than a manifest ever is: cut

                const int got = stream.read (buffer, juce::jmin ((int) sizeof (buffer), room));
                // An ended or broken stream only stops the loop; the bytes received so far still
                // have to pass the UTF-8 and manifest checks.
                if (got <= 0)
                    break;
                body.append (buffer, (size_t) got);
            }

            const auto* data = static_cast<const char*> (body.getData());
            if (! juce::CharPointer_UTF8::isValidString (data, (int) body.getSize()))
                return {};

            return versionFromManifest (juce::String::fromUTF8 (data, (int) body.getSize()));
        }
    }

    //==============================================================================
    void StreamCanceller::cancel()
    {
        // The guard is held during the stream's cancel call, so track (nullptr) has to wait and
        // the stream cannot be destroyed in the middle of it.
        const std::lock_guard<std::mutex> guard (lock);
        cancelled = true;
        if (current != nullptr)
            current->cancel();
    }

    bool StreamCanceller::track (juce::WebInputStream* stream)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Cancelling is permanent: later streams are refused, which also stops the remaining sites
        // of the list.
        current = cancelled ? nullptr : stream;
        return ! cancelled;
    }

    //==============================================================================
    bool isNewer (const juce::String& newer, const juce::String& running)
    {
        juce::StringArray a, b;
        a.addTokens (newer, ".", "");
        b.addTokens (running, ".", "");

        // Parts are compared as numbers from left to right, so 1.10 is newer than 1.9. Indexing
        // past the end of a StringArray gives an empty string, which counts as 0, so 1.2 and 1.2.0
        // are equal and neither is newer.
        for (int i = 0; i < juce::jmax (a.size(), b.size()); ++i)
        {
            const int x = leadingInteger (a[i]), y = leadingInteger (b[i]);
            if (x != y)
                return x > y;
        }
        return false;
    }

    bool isPlainVersion (const juce::String& text)
    {
        return text.isNotEmpty() && text.length() <= 32 && text.containsOnly ("0123456789.");
    }

    juce::String versionFromManifest (const juce::String& text)
    {
        const auto manifest = theory::parseJson (text);
        if (! manifest.isObject())
            return {};

        const auto version = manifest.getProperty ("version", {}).toString().trim();
        return isPlainVersion (version) ? version : juce::String();
    }

    juce::String fetchLatest (const juce::String& list, const std::atomic<bool>& cancelled, const Limits& limits,
                              StreamCanceller* canceller)
    {
        juce::StringArray bases;
        bases.addTokens (list, ";", "");

        for (const auto& part : bases)
        {
            if (cancelled.load())
                return {};

            const auto base = withoutTrailingSlashes (part);
            if (base.isEmpty())
                continue;

            // The first site with a valid manifest decides; later ones are not asked, even if they
            // would name a higher version.
            if (auto version = readManifest (base, cancelled, limits, canceller); version.isNotEmpty())
                return version;
        }
        return {};
    }

    //==============================================================================
    juce::String siteList()
    {
        const juce::ScopedLock scope (lock);
        return sites;
    }

    void setSiteList (const juce::String& list)
    {
        const juce::ScopedLock scope (lock);
        sites = list;
    }

    juce::String siteBase()
    {
        return withoutTrailingSlashes (siteList().upToFirstOccurrenceOf (";", false, false));
    }

    void start()
    {
        // The exchange lets one caller through even if several threads arrive together. The flag
        // stays set after a failed check, so there is no second attempt until resetForTesting.
        if (started.exchange (true))
            return;

        // When this variable is set, its trimmed text becomes the latest version and no job is
        // started.
        if (const char* fake = std::getenv ("QV_FAKE_UPDATE"))
        {
            const juce::ScopedLock scope (lock);
            const auto length = (int) std::strlen (fake);
            latest = juce::CharPointer_UTF8::isValidString (fake, length) ? juce::String::fromUTF8 (fake, length).trim()
                                                                          : juce::String();
            return;
        }

        // The job works on its own copy of the list, so a later setSiteList does not affect a
        // running check.
        const auto list = siteList();
        // Shared by the job and its cancel function, so it lives until both have been released,
        // whichever goes last.
        auto canceller = std::make_shared<StreamCanceller>();
        audiochords::BackgroundJobs::shared().start (
            [list, canceller] (const audiochords::BackgroundJobs::CancelFlag& cancelled)
            {
                const auto version = fetchLatest (list, cancelled, {}, canceller.get());
                if (version.isNotEmpty())
                {
                    const juce::ScopedLock scope (lock);
                    latest = version;
                }
            },
            [canceller] { canceller->cancel(); });
    }

    juce::String latestVersion()
    {
        const juce::ScopedLock scope (lock);
        return latest;
    }

    juce::String newerVersion()
    {
        const juce::ScopedLock scope (lock);
        return latest.isNotEmpty() && isNewer (latest, runningVersion) ? latest : juce::String();
    }

    void resetForTesting()
    {
        // Done before taking the lock, because a finishing job needs that lock to store its
        // result. Clearing the state first would let a late result fill it again.
        audiochords::BackgroundJobs::shared().cancelAndJoinAll (5000);
        const juce::ScopedLock scope (lock);
        latest = {};
        started = false;
        noticeShown = false;
    }
}
