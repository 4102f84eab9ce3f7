#pragma once

#include <sound/sound.h>

#include <gtest/gtest.h>

namespace testsupport
{
    /** The folder of the build's samples file (made by the quorvelle_samples target), or a null file for a test
        program built without one.
    */
    inline juce::File builtSamplesFolder()
    {
       #ifdef QUORVELLE_SAMPLES_DIR
        const juce::File folder (QUORVELLE_SAMPLES_DIR);
        if (folder.getChildFile ("Quorvelle.samples").existsAsFile())
            return folder;
       #endif
        return {};
    }

    /** Before the first test, points the process-wide samples index at the build's copy, so the program's
        processors load the real instruments and kits as the plug-in does.
    */
    class BuiltSamplesEnvironment : public testing::Environment
    {
    public:
        void SetUp() override
        {
            samples::searchFirstIn (builtSamplesFolder());
        }
    };
}
