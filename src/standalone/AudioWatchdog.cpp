/*
 * Compares each call's block count with the previous one; a working second re-arms the alert, so a
 * later silence is reported afresh.
 */
#include "AudioWatchdog.h"

AudioWatchdog::Tick AudioWatchdog::tick (bool devicePlaying, juce::int64 blockCount)
{
    ++seconds;

    Tick result;
    result.audioWorks = devicePlaying && blockCount != lastBlockCount;
    lastBlockCount = blockCount;

    if (result.audioWorks)
    {
        alertShown = false;
    }
    else if (seconds >= 3 && ! alertShown)
    {
        alertShown = true;
        result.showAlert = true;
    }

    return result;
}
