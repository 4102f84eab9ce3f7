#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace audiochordstest
{
    /** The path of a program on PATH, or an empty text when none is installed. */
    inline juce::String findTool (const juce::String& name)
    {
        for (auto folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}),
                                                          ":", ""))
        {
            const juce::File candidate (juce::File (folder).getChildFile (name));
            if (candidate.existsAsFile())
                return candidate.getFullPathName();
        }
        return {};
    }

    /** Runs a program to its end; true when it exits with 0. */
    inline bool runTool (const juce::StringArray& command, int timeoutMs = 60000)
    {
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdErr))
            return false;
        const auto output = process.readAllProcessOutput();
        if (! process.waitForProcessToFinish (timeoutMs))
        {
            process.kill();
            return false;
        }
        if (process.getExitCode() != 0)
        {
            ADD_FAILURE() << command.joinIntoString (" ") << ": " << output;
            return false;
        }
        return true;
    }

    /** A fresh folder under the test run's temporary folder. */
    inline juce::File scratchFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    /** Writes 32-bit float WAV data, one vector per channel (all the same length). */
    inline bool writeFloatWav (const juce::File& file, double sampleRate, const std::vector<std::vector<float>>& channels)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels.size(), 32, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release();

        std::vector<const float*> pointers;
        for (auto& channel : channels)
            pointers.push_back (channel.data());

        return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    }
}
