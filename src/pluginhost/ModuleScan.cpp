#include "ModuleScan.h"

#include <thread>

namespace pluginhost
{
    namespace
    {
        constexpr auto listTag = "QUORVELLESCAN";
        constexpr int scanTimeoutMs = 30000;
    }

    ModuleScanResult scanInThisProcess (juce::AudioPluginFormat& format, const juce::String& identifier,
                                        juce::OwnedArray<juce::PluginDescription>& found)
    {
        format.findAllTypesForFile (found, identifier);
        return ModuleScanResult::scanned;
    }

    ModuleScanResult scanInChildProcess (const juce::File& scanner, int timeoutMs, const juce::String& identifier,
                                         juce::OwnedArray<juce::PluginDescription>& found)
    {
        juce::ChildProcess child;
        if (! child.start (juce::StringArray { scanner.getFullPathName(), identifier }, juce::ChildProcess::wantStdOut))
            return ModuleScanResult::crashed;

        // Read on a thread of its own, as it comes: a long list cannot fill the pipe and stall the scanner, and a
        // scanner that hangs without a word cannot hold this thread in a blocking read past the deadline.
        juce::MemoryOutputStream output;
        std::thread reader ([&child, &output]
        {
            char chunk[4096];
            for (;;)
            {
                const auto read = child.readProcessOutput (chunk, (int) sizeof (chunk));
                if (read <= 0)
                    break;
                output.write (chunk, (size_t) read);
            }
        });

        const auto ended = child.waitForProcessToFinish (timeoutMs);
        if (! ended)
            child.kill();   // its end of the pipe closes, so the reader sees the end of the output

        reader.join();

        if (! ended)
            return ModuleScanResult::crashed;

        if (child.getExitCode() != 0 || ! readModuleTypes (output.toString(), found))
            return ModuleScanResult::crashed;

        return ModuleScanResult::scanned;
    }

    juce::File scannerProgramFor (const juce::File& module)
    {
        const auto beside = module.getSiblingFile ("quorvelle-scan");
        if (beside.existsAsFile())
            return beside;

        // A module installed on its own (the CLAP file in ~/.clap) uses the scanner of the VST3 bundle it was
        // built with, beside it or installed in ~/.vst3.
        for (const auto& bundle : { module.getSiblingFile ("Quorvelle.vst3"),
                                    juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                        .getChildFile (".vst3/Quorvelle.vst3") })
            for (const auto& folder : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories,
                                                                                     false, "*-linux"))
                if (const auto inside = folder.getChildFile ("quorvelle-scan"); inside.existsAsFile())
                    return inside;

        return beside;
    }

    juce::File scannerProgram()
    {
        return scannerProgramFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    }

    ModuleScanner defaultModuleScanner()
    {
        const auto scanner = scannerProgram();

        if (scanner.existsAsFile())
            return [scanner] (juce::AudioPluginFormat&, const juce::String& identifier,
                              juce::OwnedArray<juce::PluginDescription>& found)
            {
                return scanInChildProcess (scanner, scanTimeoutMs, identifier, found);
            };

        return scanInThisProcess;
    }

    juce::String describeModuleTypes (const juce::String& identifier)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, identifier);

        juce::XmlElement list (listTag);
        for (const auto* type : found)
            list.addChildElement (type->createXml().release());

        return list.toString();
    }

    bool readModuleTypes (const juce::String& text, juce::OwnedArray<juce::PluginDescription>& found)
    {
        // The scanner's output may carry a module's own chatter before the list.
        const auto start = text.indexOf ("<" + juce::String (listTag));
        if (start < 0)
            return false;

        // ... and after it, when the module says goodbye.
        const auto closing = "</" + juce::String (listTag) + ">";
        auto end = text.lastIndexOf (closing);
        end = end >= start ? end + closing.length() : text.indexOf (start, "/>") + 2;
        if (end < start + 2)
            return false;

        const auto xml = juce::parseXML (text.substring (start, end));
        if (xml == nullptr || ! xml->hasTagName (listTag))
            return false;

        for (const auto* element : xml->getChildIterator())
        {
            auto type = std::make_unique<juce::PluginDescription>();
            if (type->loadFromXml (*element))
                found.add (type.release());
        }

        return true;
    }
}
