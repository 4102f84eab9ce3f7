#pragma once

#include <theory/theory.h>

#include <gtest/gtest.h>

namespace theorytest
{
    /** Parses text with Python's strict JSON reader and writes it back with the same separators, keeping
        non-ASCII text; an empty string when Python refuses the text.
    */
    inline juce::String reserialisedByPython (const juce::String& text)
    {
        juce::TemporaryFile file (".json");
        if (! file.getFile().replaceWithText (text, false, false, nullptr))
            return {};

        juce::ChildProcess python;
        const juce::StringArray command { "python3", "-c",
            "import json, sys\n"
            "value = json.loads(open(sys.argv[1], encoding='utf-8').read())\n"
            "sys.stdout.buffer.write(json.dumps(value, ensure_ascii=False, separators=(', ', ': ')).encode('utf-8'))\n",
            file.getFile().getFullPathName() };

        if (! python.start (command, juce::ChildProcess::wantStdOut))
            return {};

        const auto output = python.readAllProcessOutput();
        return python.waitForProcessToFinish (10000) && python.getExitCode() == 0 ? output : juce::String();
    }

    /** Empties the user's rhythm and style folders around each test. */
    class UserFolders : public ::testing::Test
    {
    protected:
        void SetUp() override { clear(); }
        void TearDown() override { clear(); }

        static void clear()
        {
            melody::rhythmsFolder().deleteRecursively();
            userstyle::stylesFolder().deleteRecursively();
        }
    };
}
