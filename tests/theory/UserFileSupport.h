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

    /** A grid sized to bars, without hits. */
    inline userstyle::Grid sizedGrid (int bars)
    {
        userstyle::Grid grid;
        grid.resize (bars);
        return grid;
    }

    /** The grid of the worked examples: row 0 hits of 2 steps on steps 0, 4, 8 (soft) and 12, row 8 hits of
        4 steps on steps 0 and 8.
    */
    inline userstyle::Grid exampleGrid (const juce::String& name = {})
    {
        auto grid = sizedGrid (1);
        grid.name = name;

        for (size_t step : { 0u, 4u, 8u, 12u })
            grid.rows[0][step] = 2;

        grid.soft[0][8] = true;
        grid.rows[8][0] = 4;
        grid.rows[8][8] = 4;
        return grid;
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
