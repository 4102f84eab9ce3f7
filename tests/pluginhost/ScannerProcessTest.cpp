#include <pluginhost/pluginhost.h>

#include <gtest/gtest.h>

namespace
{
    /** A fresh folder under the temporary folder, removed at the end. */
    struct Folder
    {
        Folder() { root.createDirectory(); }
        ~Folder() { root.deleteRecursively(); }
        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("scanner", "");
    };

    void makeFile (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("#!/bin/sh\n");
    }
}

// A scanner that hangs must cost its file a blacklist entry when the time is up, whether it stays silent (a
// blocking read would wait for it for ever) or keeps writing (a pipe left unread would stall it).
TEST (ScannerProcess, AHangingScannerIsStoppedAtTheDeadline)
{
    struct Case
    {
        const char* program;
        const char* argument;
    };

    for (const auto& c : { Case { "/bin/sleep", "60" }, Case { "/usr/bin/yes", "QUORVELLESCAN" } })
    {
        const juce::File program (c.program);
        if (! program.existsAsFile())
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ (pluginhost::scanInChildProcess (program, 300, c.argument, found), pluginhost::ModuleScanResult::crashed)
            << c.program;
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 20000u) << c.program;
        EXPECT_EQ (found.size(), 0);
    }
}

TEST (ScannerProcess, AScannerThatEndsWithoutAListCountsAsCrashed)
{
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ (pluginhost::scanInChildProcess (juce::File ("/bin/true"), 20000, "x", found),
               pluginhost::ModuleScanResult::crashed);
    EXPECT_EQ (pluginhost::scanInChildProcess (juce::File ("/nonexistent/quorvelle-scan"), 20000, "x", found),
               pluginhost::ModuleScanResult::crashed);
}

// The CLAP module copied on its own into ~/.clap still scans out of process, with the scanner of the bundle.
TEST (ScannerProcess, AModuleFindsTheScannerBesideItOrInTheBundle)
{
    Folder folder;
    const auto clap = folder.root.getChildFile ("Quorvelle.clap");
    makeFile (clap);

    // None anywhere: the missing file beside the module (the scan then runs behind its guard file).
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Quorvelle.vst3");
    ASSERT_FALSE (home.exists());
    EXPECT_EQ (pluginhost::scannerProgramFor (clap), folder.root.getChildFile ("quorvelle-scan"));
    EXPECT_FALSE (pluginhost::scannerProgramFor (clap).exists());

    // The installed bundle in ~/.vst3.
    const auto installed = home.getChildFile ("Contents/x86_64-linux/quorvelle-scan");
    makeFile (installed);
    EXPECT_EQ (pluginhost::scannerProgramFor (clap), installed);

    // The bundle beside the module comes before it, and a scanner right beside the module before both.
    const auto bundled = folder.root.getChildFile ("Quorvelle.vst3/Contents/x86_64-linux/quorvelle-scan");
    makeFile (bundled);
    EXPECT_EQ (pluginhost::scannerProgramFor (clap), bundled);

    const auto beside = folder.root.getChildFile ("quorvelle-scan");
    makeFile (beside);
    EXPECT_EQ (pluginhost::scannerProgramFor (clap), beside);

    home.deleteRecursively();
}
