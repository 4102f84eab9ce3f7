#pragma once

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>
#include <ui/views/views.h>

#include <gtest/gtest.h>

#include <memory>

namespace editorstest
{
    /** Runs a program to its end; false when it cannot start or fails. */
    inline bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        if (! process.start (command))
            return false;
        process.readAllProcessOutput();
        return process.getExitCode() == 0;
    }

    /** Makes a folder refuse new files: read-only, and immutable where permissions do not bind (root). True
        when a probe file can no longer be made there. */
    inline bool makeUnwritable (const juce::File& folder)
    {
        const auto probe = folder.getChildFile (".probe");
        folder.setReadOnly (true, false);
        if (! probe.create().wasOk())
            return true;
        probe.deleteFile();
        run ({ "chattr", "+i", folder.getFullPathName() });
        if (! probe.create().wasOk())
            return true;
        probe.deleteFile();
        return false;
    }

    inline void makeWritable (const juce::File& folder)
    {
        if (folder.isDirectory())
            run ({ "chattr", "-i", folder.getFullPathName() });
        folder.setReadOnly (false, false);
    }

    /** The grid a new style starts from: one bar with whole-chord and root hits. */
    inline userstyle::Grid freshGrid()
    {
        userstyle::Grid grid;
        grid.resize (1);
        for (const int step : { 0, 4, 8, 12 })
            grid.rows[0][(size_t) step] = 2;
        grid.rows[8][0] = 4;
        grid.rows[8][8] = 4;
        return grid;
    }

    /** The Russian text of a source literal. */
    inline juce::String ru (const char* text) { return juce::String::fromUTF8 (text); }

    /** A mouse event on a component at a point, pressed at another, as the framework hands it over. */
    inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt,
                                     bool right = false)
    {
        const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, at != downAt);
    }

    /** A processor in Russian and the default skin, with the user's style and rhythm folders empty. */
    struct EditorsFixture : public ::testing::Test
    {
        void SetUp() override
        {
            makeWritable (userstyle::stylesFolder());
            makeWritable (melody::rhythmsFolder());
            languageIndex.store (0);
            skin::applySkin (0);
            userstyle::stylesFolder().deleteRecursively();
            melody::rhythmsFolder().deleteRecursively();
            processor = std::make_unique<ChordPlayerProcessor>();
        }

        void TearDown() override
        {
            makeWritable (userstyle::stylesFolder());
            makeWritable (melody::rhythmsFolder());
            languageIndex.store (1);
        }

        void setPlain (const char* id, float value)
        {
            auto* p = processor->parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        float plain (const char* id) { return processor->parameters.getRawParameterValue (id)->load(); }

        std::unique_ptr<ChordPlayerProcessor> processor;
    };

}
