#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace statetest
{
    struct ToolRun
    {
        int exitCode = -1;
        juce::String output;
    };

    /** The tool's path on PATH, or nothing when it is not installed. */
    inline std::optional<juce::File> findTool (const juce::String& name)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        {
            const auto candidate = juce::File (folder).getChildFile (name);

            if (folder.isNotEmpty() && candidate.existsAsFile() && candidate.hasReadAccess())
                return candidate;
        }

        return std::nullopt;
    }

    /** Runs the tool with the arguments and collects its standard output and error. */
    inline ToolRun runTool (const juce::File& tool, const juce::StringArray& arguments)
    {
        juce::StringArray command { tool.getFullPathName() };
        command.addArray (arguments);

        juce::ChildProcess process;
        ToolRun run;

        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = static_cast<int> (process.getExitCode());
        return run;
    }
}

