#pragma once

#include <juce_core/juce_core.h>

/** Watches, once a second, that the device plays and the processor renders blocks, and says when to tell the
    user that there is no sound: from the third second on, once per stretch of silence. */
struct AudioWatchdog
{
    int seconds = 0;
    juce::int64 lastBlockCount = -1;
    bool alertShown = false;

    struct Tick
    {
        bool audioWorks = false;
        bool showAlert = false;
    };

    /** One second's check: whether the device runs and the block counter read now. */
    Tick tick (bool devicePlaying, juce::int64 blockCount);
};
