/*
 * Checks how the latest version is found, compared and offered to the user. Some tests cover
 * version comparison and manifest parsing alone; others fetch from a small Python server on the
 * loopback address, whose paths give good, refused, oversized, slow or stalled answers and whose
 * log shows which requests arrived. The result of the check, the site list and the background jobs
 * are shared by the process, so state changed by one test has to be put back before the next. The
 * overlay test follows a shown version to the stored preference and the opened web pages.
 */
#include <ui/shell/ShellTestSupport.h>

#include <audiochords/audiochords.h>
#include <state/state.h>

#include <cstdlib>

using namespace shelltest;

namespace
{
    // A manifest server on 127.0.0.1 with a port of its own, started and stopped by the test.
    const char* const serverScript = R"PY(
import http.server, socketserver, sys, time

port_file, log_file = sys.argv[1], sys.argv[2]

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send(self, body, length=None):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(length if length is not None else len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.path + "\n")
        try:
            if self.path == "/plain/version.json":
                self.send(b'{"version": " 2.0 ", "notes": "ignored"}')
            elif self.path == "/beta/version.json":
                self.send(b'{"version": "1.4.0-beta"}')
            elif self.path == "/number/version.json":
                self.send(b'{"version": 7}')
            elif self.path == "/huge/version.json":
                self.send(b'{"version": "9.9", "pad": "' + b"x" * (1 << 20) + b'"}')
            elif self.path == "/slow/version.json":
                self.send(b"", 100000)
                while True:
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.05)
            elif self.path == "/hang/version.json":
                self.send(b"", 100)
                time.sleep(120)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

server = Server(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
)PY";

    // Runs the script as a child process. The two sides talk through files in a scratch folder:
    // the script reports its port in one and its requests in another.
    struct ManifestServer
    {
        ManifestServer()
        {
            script.replaceWithText (serverScript);
            // The 0 asks for no output streams, so nothing the server prints can fill a pipe that
            // nobody reads.
            started = process.start (juce::StringArray { "python3", script.getFullPathName(), portFile.getFullPathName(),
                                                         logFile.getFullPathName() }, 0);
            // Waits at most 1500 * 20 ms = 30 s. The script writes the number under another name
            // and then renames it, so once this file exists it holds the whole port.
            for (int i = 0; started && i < 1500 && ! portFile.existsAsFile(); ++i)
                juce::Thread::sleep (20);
            // If the file never appeared, the text is empty and the port is 0.
            port = portFile.loadFileAsString().getIntValue();
        }

        // A juce::ChildProcess leaves its process running when destroyed, and the script serves
        // until it is stopped, so the kill has to be explicit.
        ~ManifestServer() { process.kill(); }

        juce::String base (const char* path) const { return "http://127.0.0.1:" + juce::String (port) + path; }
        // One path per line in order of arrival. The handler closes the log before it answers, so
        // a request is listed by the time its reply has been read.
        juce::StringArray requests() const { return juce::StringArray::fromLines (logFile.loadFileAsString().trim()); }

        // Has to stay the first member: the paths below are built from it, and it outlives the
        // process object.
        ScratchFolder scratch;
        juce::File script { scratch.folder.getChildFile ("server.py") }, portFile { scratch.folder.getChildFile ("port") },
                   logFile { scratch.folder.getChildFile ("log") };
        juce::ChildProcess process;
        bool started = false;
        int port = 0;
    };

    /** Sets or clears an environment variable while it lives. */
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* variable, const char* value) : name (variable)
        {
            if (const char* old = std::getenv (name))
                saved = old;
            // Empty and unset are different states, so a flag is kept beside the text. Both are
            // read before the change, since setenv can alter what getenv points at.
            hadValue = std::getenv (name) != nullptr;
            if (value != nullptr)
                setenv (name, value, 1);
            else
                unsetenv (name);
        }

        ~ScopedEnvironment()
        {
            if (hadValue)
                setenv (name, saved.c_str(), 1);
            else
                unsetenv (name);
            // Drops the result and site list of the test that ends, so the next one starts from
            // the shipped sites.
            updatecheck::resetForTesting();
            updatecheck::setSiteList (updatecheck::shippedSiteList);
        }

        // The caller's pointer, not a copy: the text has to live as long as this object, as a
        // literal does.
        const char* name;
        std::string saved;
        bool hadValue = false;
    };

    // For fetches that should run to their own end; nothing sets it.
    const std::atomic<bool> notCancelled { false };
}

TEST (UpdateCheck, VersionsCompareByTheirLeadingIntegers)
{
    struct Case { const char* latest; bool newer; };
    // Parts compare as numbers against a running version equal to 1.3.2: 1.3.10 is newer because
    // 10 > 2, 01.3.2 is the same and 1.3 is older. A part too large for 32 bits still counts as
    // newer.
    for (const auto c : { Case { "1.3.10", true }, Case { "1.3", false }, Case { "1.3.2.1", true }, Case { "01.3.2", false },
                          Case { "1.3.2", false }, Case { "2", true }, Case { "1.4.0-beta", true }, Case { "1.3.1", false },
                          Case { "1..3", false }, Case { "", false }, Case { "99999999999.0", true } })
        EXPECT_EQ (updatecheck::isNewer (c.latest, updatecheck::runningVersion), c.newer) << c.latest;
}

TEST (UpdateCheck, ManifestsGiveOnlyPlainVersions)
{
    EXPECT_EQ (updatecheck::versionFromManifest (R"({"version": " 2.0 "})"), "2.0");
    EXPECT_EQ (updatecheck::versionFromManifest (R"({"version": "1.4.0-beta"})"), "");
    EXPECT_EQ (updatecheck::versionFromManifest (R"({"version": ""})"), "");
    EXPECT_EQ (updatecheck::versionFromManifest (R"({"other": "1.4"})"), "");
    EXPECT_EQ (updatecheck::versionFromManifest (R"(["1.4"])"), "");
    EXPECT_EQ (updatecheck::versionFromManifest ("not json"), "");
    // Digits and dots alone are not enough: this one, with 16 parts in 38 characters, is refused
    // as well.
    EXPECT_EQ (updatecheck::versionFromManifest (R"({"version": "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16"})"), "");
}

TEST (UpdateCheck, TheShippedSitesAreHttpsOnly)
{
    juce::StringArray bases;
    bases.addTokens (updatecheck::shippedSiteList, ";", "");
    ASSERT_GT (bases.size(), 0);
    for (const auto& base : bases)
        EXPECT_TRUE (base.trim().startsWith ("https://")) << base;

    // Spaces around an entry and slashes at its end are dropped, and the first entry becomes the
    // base.
    updatecheck::setSiteList (" https://a.example.org// ; https://b.example.org");
    EXPECT_EQ (updatecheck::siteBase(), "https://a.example.org");
    updatecheck::setSiteList (updatecheck::shippedSiteList);
}

TEST (UpdateCheck, TheFakeVersionIsTakenAsItStands)
{
    {
        // The value is trimmed but skips the manifest rules, which refuse this same suffix. The
        // result is there as soon as start returns, so the test needs no wait.
        ScopedEnvironment fake ("QV_FAKE_UPDATE", " 1.4.0-beta ");
        updatecheck::resetForTesting();
        updatecheck::start();
        EXPECT_EQ (updatecheck::latestVersion(), "1.4.0-beta");
        EXPECT_EQ (updatecheck::newerVersion(), "1.4.0-beta");
    }
    {
        ScopedEnvironment fake ("QV_FAKE_UPDATE", "1.3.2");
        updatecheck::resetForTesting();
        updatecheck::start();
        EXPECT_EQ (updatecheck::newerVersion(), "");
    }
    {
        ScopedEnvironment fake ("QV_FAKE_UPDATE", "");
        updatecheck::resetForTesting();
        updatecheck::start();
        updatecheck::start();
        EXPECT_EQ (updatecheck::latestVersion(), "");
        EXPECT_EQ (audiochords::BackgroundJobs::shared().running(), 0);
    }
}

TEST (UpdateCheck, AsksEachBaseInTurnOnLoopback)
{
    ManifestServer server;
    ASSERT_TRUE (server.started);
    ASSERT_GT (server.port, 0);

    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/plain"), notCancelled), "2.0");
    // Slashes at the end of a base are cut before the file name is added, so the log shows the
    // same path for this request as for the one above.
    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/plain//"), notCancelled), "2.0");
    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/beta"), notCancelled), "");
    // A JSON number is accepted as well as a string.
    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/number"), notCancelled), "7");

    // A refused, a missing and an empty base before one that answers.
    const auto list = server.base ("/beta") + " ; ;" + server.base ("/missing") + ";" + server.base ("/plain/");
    EXPECT_EQ (updatecheck::fetchLatest (list, notCancelled), "2.0");

    // The last three entries come from the list: the beta version is refused, the missing path
    // gives 404 and the plain one ends the search. The blank entries make no request.
    const juce::StringArray expected { "/plain/version.json", "/plain/version.json", "/beta/version.json",
                                       "/number/version.json", "/beta/version.json", "/missing/version.json",
                                       "/plain/version.json" };
    EXPECT_EQ (server.requests(), expected);
}

TEST (UpdateCheck, HugeAndSlowAnswersAreCut)
{
    ManifestServer server;
    ASSERT_TRUE (server.started);

    // The manifest is valid JSON and would give 9.9, so the empty result comes from the size of
    // the body, just over 1 MiB.
    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/huge"), notCancelled), "");

    updatecheck::Limits limits;
    // The slow path promises 100000 bytes and sends one every 50 ms, about 83 minutes in all. Data
    // keeps arriving, so a timeout on silence would not trip; a limit on the whole body does,
    // after some six bytes here, and the next base is asked.
    limits.bodyDeadlineMs = 300;
    EXPECT_EQ (updatecheck::fetchLatest (server.base ("/slow") + ";" + server.base ("/plain"), notCancelled, limits), "2.0");
}

TEST (UpdateCheck, TheBackgroundCheckNeverHoldsTheCallerAndIsCancelledByTheRegistry)
{
    ManifestServer server;
    ASSERT_TRUE (server.started);

    // The order matters: a fake version would keep the check from asking the server, and the list
    // has to be set before the job starts. Declared after the server, this object restores the
    // list before the server is killed.
    ScopedEnvironment real ("QV_FAKE_UPDATE", nullptr);
    updatecheck::resetForTesting();
    updatecheck::setSiteList (server.base ("/hang"));
    updatecheck::start();

    // The server holds its answer for two minutes: start has returned, the job is still waiting.
    EXPECT_EQ (updatecheck::latestVersion(), "");
    EXPECT_EQ (audiochords::BackgroundJobs::shared().running(), 1);

    // What the last processor's end does: the blocked read is woken and the thread joined.
    EXPECT_TRUE (audiochords::BackgroundJobs::shared().cancelAndJoinAll (5000));
    EXPECT_EQ (audiochords::BackgroundJobs::shared().running(), 0);
    EXPECT_EQ (updatecheck::latestVersion(), "");
}

TEST (UpdateCheck, TheLastProcessUserJoinsTheSharedJobs)
{
    auto& jobs = audiochords::BackgroundJobs::shared();
    // Other users may already exist in the process. Then the two made below are not the last, and
    // the end of the block joins nothing, so the stricter checks depend on this count.
    const int before = audiochords::BackgroundJobs::ProcessUser::count();
    // Lives outside the block because the job writes to it by reference until it is joined.
    std::atomic<bool> sawCancel { false };
    {
        std::vector<std::unique_ptr<audiochords::BackgroundJobs::ProcessUser>> users;
        for (int i = 0; i < 2; ++i)
            users.push_back (std::make_unique<audiochords::BackgroundJobs::ProcessUser>());

        ASSERT_NE (jobs.start ([&] (const audiochords::BackgroundJobs::CancelFlag& cancelled)
        {
            while (! cancelled.load())
                std::this_thread::yield();
            sawCancel = true;
        }), nullptr);

        // One of the two users is left, so the job has to keep running.
        users.pop_back();
        EXPECT_EQ (jobs.running(), before == 0 ? 1 : jobs.running());
        if (before == 0)
            EXPECT_FALSE (sawCancel.load());
    }

    if (before == 0)
    {
        // The last user's destructor has waited for the job, so the flag can be read without a
        // further wait.
        EXPECT_TRUE (sawCancel.load());
        EXPECT_EQ (jobs.running(), 0);
    }
    else
    {
        // With other users alive the job still spins. It has to be ended here, as it refers to a
        // local of this test.
        EXPECT_TRUE (jobs.cancelAndJoinAll (5000));
    }
}

TEST (UpdateOverlay, SkippingStoresTheVersionOnlyWhenTicked)
{
    ScopedSkin skin (0);
    writePreference (preferenceKeys::updateSkipped, "");
    std::vector<juce::String> opened;
    // The opener is shared and refers to the local vector, so the previous one has to be put back
    // before the test ends.
    auto previous = webpages::setOpener ([&] (const juce::String& address) { opened.push_back (address); });

    UpdateOverlay overlay;
    overlay.setBounds (0, 0, 1680, 860);
    EXPECT_EQ (overlay.siteButton.getBounds(), juce::Rectangle<int> (590 + 26, 299 + 204, 190, 36));

    overlay.show ("1.4.0");
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (updatecheck::noticeShown.load());
    // triggerClick only posts a message, so the loop has to run before its effect can be checked.
    overlay.closeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (readPreferenceText (preferenceKeys::updateSkipped), "");

    overlay.show ("1.4.0");
    overlay.newsButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (overlay.isVisible());
    // No notification is sent, so the overlay has to read the toggle itself when it closes.
    overlay.dontShowToggle.setToggleState (true, juce::dontSendNotification);
    overlay.mouseDown (mouseEventAt (overlay, { 5.0f, 5.0f }));   // the dimmed area: like the close box
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (readPreferenceText (preferenceKeys::updateSkipped), "1.4.0");

    overlay.show ("1.5.0");
    // The tick is not carried over from 1.4.0; otherwise one tick would also skip versions the
    // user has not yet seen.
    EXPECT_FALSE (overlay.dontShowToggle.getToggleState());
    overlay.dontShowToggle.setToggleState (true, juce::dontSendNotification);
    overlay.siteButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (readPreferenceText (preferenceKeys::updateSkipped), "1.5.0");

    // Closing by the box or the dimmed area opens no page: the first address is from the news
    // button, the second from the site button.
    const std::vector<juce::String> expected { updatecheck::siteBase() + "/whatsnew", updatecheck::siteBase() + "/#download" };
    EXPECT_EQ (opened, expected);
    webpages::setOpener (std::move (previous));
    updatecheck::resetForTesting();
}
