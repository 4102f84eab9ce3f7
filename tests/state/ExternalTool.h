#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

    /** Runs the tool with the arguments and collects its standard output and error.

        Started with posix_spawn rather than the framework's ChildProcess, which forks: in a thread-sanitized test
        program a forked child can hang for ever inside the sanitizer's allocator when another thread (a sample
        loader) held its lock at the fork, while a spawned child runs nothing but the exec.
    */
    inline ToolRun runTool (const juce::File& tool, const juce::StringArray& arguments)
    {
        ToolRun run;

        std::vector<std::string> words { tool.getFullPathName().toStdString() };
        for (const auto& a : arguments)
            words.push_back (a.toStdString());

        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back (w.data());
        argv.push_back (nullptr);

        int pipeEnds[2];
        if (pipe (pipeEnds) != 0)
            return run;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[1]);

        pid_t child = 0;
        const auto started = posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        close (pipeEnds[1]);

        if (! started)
        {
            close (pipeEnds[0]);
            return run;
        }

        juce::MemoryOutputStream output;
        char buffer[4096];
        for (;;)
        {
            const auto got = read (pipeEnds[0], buffer, sizeof (buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            output.write (buffer, (size_t) got);
        }
        close (pipeEnds[0]);

        int status = 0;
        while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}

        run.output = output.toString();
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        return run;
    }
}
