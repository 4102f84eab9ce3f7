#include "ModuleScan.h"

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

        // Read as it comes, so a long list cannot fill the pipe and stall the scanner.
        juce::MemoryOutputStream output;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        char chunk[4096];

        for (;;)
        {
            const auto read = child.readProcessOutput (chunk, (int) sizeof (chunk));
            if (read > 0)
            {
                output.write (chunk, (size_t) read);
                continue;
            }

            if (! child.isRunning())
                break;

            if (juce::Time::getMillisecondCounter() > deadline)
            {
                child.kill();
                return ModuleScanResult::crashed;
            }

            juce::Thread::sleep (2);
        }

        if (child.getExitCode() != 0 || ! readModuleTypes (output.toString(), found))
            return ModuleScanResult::crashed;

        return ModuleScanResult::scanned;
    }

    juce::File scannerProgram()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("quorvelle-scan");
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
