#include "TestInstrument.h"

#include <pluginhost/pluginhost.h>

#include <gtest/gtest.h>

namespace
{
    juce::File userVst3Folder() { return juce::File ("~/.vst3"); }

    /** Puts a module into ~/.vst3 as a VST3 bundle for this platform; the bundle is returned. */
    juce::File plantBundle (const juce::String& name, const juce::File& module)
    {
        // For the name Alpha the module lands in
        // ~/.vst3/Alpha.vst3/Contents/x86_64-linux/Alpha.so. On Linux a VST3 host looks for a
        // binary with the same base name as its bundle, so both are built from name.
        const auto bundle = userVst3Folder().getChildFile (name + ".vst3");
        const auto target = bundle.getChildFile ("Contents/x86_64-linux/" + name + ".so");
        target.getParentDirectory().createDirectory();
        module.copyFileTo (target);
        return bundle;
    }

    void runToTheEnd (pluginhost::PluginScan& scan)
    {
        bool finished = false;
        // Set before the first step, so that an end reported from within step is not missed.
        scan.onFinished = [&] { finished = true; };
        // The bound is inclusive, so a scan with nothing pending still gets one step in which to
        // come to its end.
        for (size_t i = 0; i <= scan.getNumPending(); ++i)
            scan.step();
        testinstrument::pumpUntil ([&] { return finished; });
        // ASSERT_TRUE returns from the function it stands in, so this one must be void, and a
        // failure here ends the helper but not the calling test.
        ASSERT_TRUE (finished);
    }

    /** Stands in for the scanner program: every file has one instrument named after it. */
    pluginhost::ModuleScanResult oneTypePerFile (juce::AudioPluginFormat&, const juce::String& identifier,
                                                juce::OwnedArray<juce::PluginDescription>& found)
    {
        // An identifier ending in Gamma.vst3 gives a type called "Gamma". The array takes
        // ownership of the copy added to it.
        auto type = testinstrument::describe (juce::File (identifier).getFileNameWithoutExtension(), "Tests", identifier);
        found.add (new juce::PluginDescription (type));
        return pluginhost::ModuleScanResult::scanned;
    }

    // Wipes on entry, so that leftovers of an interrupted run do not count, and again on exit. The
    // whole ~/.vst3 folder goes, not only the planted bundles, so HOME decides which files are
    // deleted.
    struct CleanFolders
    {
        CleanFolders()  { wipe(); }
        ~CleanFolders() { wipe(); }
        static void wipe()
        {
            userVst3Folder().deleteRecursively();
            pluginhost::knownPluginsFile().deleteFile();
            pluginhost::scanGuardFile().deleteFile();
        }
    };
}

TEST (PluginScan, APlantedGuardFileBlacklistsItsFilesAndIsDeleted)
{
    const CleanFolders clean;
    juce::KnownPluginList before;
    before.addToBlacklist ("/already/Blocked.vst3");
    ASSERT_TRUE (pluginhost::saveKnownPlugins (before));

    pluginhost::settingsFolder().createDirectory();
    // The three lines should add a single entry: the blank one is skipped and the file already on
    // the blacklist is not entered twice.
    pluginhost::scanGuardFile().replaceWithText ("/home/x/.vst3/Crashed.vst3\n\n/already/Blocked.vst3\n");

    // No format is added to the manager, so no modules are searched for and the guard file is what
    // changes the list.
    juce::AudioPluginFormatManager formats;
    pluginhost::PluginScan scan (formats, oneTypePerFile);
    // Checked before the first step, because the guard file has to be taken in and removed while
    // the scan is being constructed.
    EXPECT_FALSE (pluginhost::scanGuardFile().exists());
    runToTheEnd (scan);

    juce::KnownPluginList after;
    pluginhost::loadKnownPlugins (after);
    EXPECT_EQ (after.getBlacklistedFiles(), juce::StringArray ("/already/Blocked.vst3", "/home/x/.vst3/Crashed.vst3"));
}

TEST (PluginScan, KnownAndBlacklistedFilesAreNotScannedAgain)
{
    const CleanFolders clean;
    const auto someModule = juce::File (QUORVELLE_CRASHING_MODULE);
    const auto a = plantBundle ("Alpha", someModule);
    const auto b = plantBundle ("Beta", someModule);
    plantBundle ("Gamma", someModule);

    juce::KnownPluginList before;
    // Alpha is listed as a known type and Beta as blacklisted, both by full bundle path, while
    // Gamma is in neither list and is the one file expected to be scanned.
    before.addType (testinstrument::describe ("Alpha", "Tests", a.getFullPathName()));
    before.addToBlacklist (b.getFullPathName());
    ASSERT_TRUE (pluginhost::saveKnownPlugins (before));

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    juce::StringArray scanned;
    pluginhost::PluginScan scan (formats, [&] (juce::AudioPluginFormat& f, const juce::String& id, juce::OwnedArray<juce::PluginDescription>& found)
    {
        // The format may also find modules installed elsewhere on the computer; those are scanned
        // too but left out of the comparison.
        if (id.startsWith (userVst3Folder().getFullPathName()))
            scanned.add (juce::File (id).getFileName());
        EXPECT_EQ (pluginhost::scanGuardFile().loadFileAsString(), id);   // the guard names the file under scan
        return oneTypePerFile (f, id, found);
    });
    runToTheEnd (scan);

    EXPECT_EQ (scanned, juce::StringArray ("Gamma.vst3"));
    EXPECT_FALSE (pluginhost::scanGuardFile().exists());
    EXPECT_FLOAT_EQ (scan.getProgress(), scan.getNumPending() > 0 ? 1.0f : 0.0f);
}

// The real scanner program on the computer's modules (Debian's zam-plugins when installed) and on one that crashes
// when loaded: the crash costs that file a blacklist entry, and this process scans on.
TEST (PluginScan, TheScannerProgramSurvivesACrashingModuleAndTheListIsWellFormed)
{
    const CleanFolders clean;
    const auto crasher = plantBundle ("Crasher", juce::File (QUORVELLE_CRASHING_MODULE));

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    const juce::File scanner (QUORVELLE_SCANNER);
    pluginhost::PluginScan scan (formats, [&] (juce::AudioPluginFormat&, const juce::String& id, juce::OwnedArray<juce::PluginDescription>& found)
    {
        return pluginhost::scanInChildProcess (scanner, 20000, id, found);
    });
    runToTheEnd (scan);

    juce::KnownPluginList list;
    pluginhost::loadKnownPlugins (list);
    // Tested with contains, since other modules on the computer may have earned entries of their
    // own.
    EXPECT_TRUE (list.getBlacklistedFiles().contains (crasher.getFullPathName()));

    if (juce::File ("/usr/lib/vst3/ZamComp.vst3").exists())
    {
        // Kept in a local because getTypes returns its array by value, and begin and end have to
        // come from the same array.
        const auto types = list.getTypes();
        const auto zam = std::find_if (types.begin(), types.end(), [] (const auto& t) { return t.name == "ZamComp"; });
        ASSERT_NE (zam, types.end());
        EXPECT_FALSE (zam->isInstrument);   // stored, never offered as an instrument
    }

    // A separate XML parser judges the file, so the test does not rest on the framework reading
    // back its own output. xmllint must be installed, or the start fails.
    juce::ChildProcess lint;
    ASSERT_TRUE (lint.start (juce::StringArray { "xmllint", "--noout", pluginhost::knownPluginsFile().getFullPathName() },
                             juce::ChildProcess::wantStdErr));
    // Reading goes on until the process closes its output, so the exit code is asked for
    // afterwards.
    const auto complaints = lint.readAllProcessOutput();
    EXPECT_EQ (lint.getExitCode(), 0u) << complaints;
}

TEST (PluginScan, TheScannersOutputReadsBackAndChatterAroundItIsIgnored)
{
    juce::XmlElement list ("QUORVELLESCAN");
    list.addChildElement (testinstrument::describe ("Pad").createXml().release());
    // Text before and after the element imitates modules that print to the same output as the
    // scanner.
    const auto text = "module says hello\n" + list.toString() + "\nmodule says goodbye\n";

    juce::OwnedArray<juce::PluginDescription> found;
    ASSERT_TRUE (pluginhost::readModuleTypes (text, found));
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Pad");

    juce::OwnedArray<juce::PluginDescription> none;
    // An empty list element is a successful scan that found no types, whereas text without the
    // element counts as a failed one.
    EXPECT_TRUE (pluginhost::readModuleTypes (juce::XmlElement ("QUORVELLESCAN").toString(), none));
    EXPECT_FALSE (pluginhost::readModuleTypes ("Segmentation fault", none));
}
