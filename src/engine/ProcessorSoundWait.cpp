#include "ChordPlayerProcessor.h"

// An offline render waits for the sampled sounds its block needs: played by the stand-in engines, a bounce made
// right after loading would differ from what the user hears. Real-time playback never waits; the stand-ins play
// until the samples are there.

namespace
{
    constexpr double offlineWaitMs = 30000.0;
}

void ChordPlayerProcessor::awaitSoundsOffline()
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + offlineWaitMs;
    const auto remaining = [deadline]
    {
        return juce::jmax (0, (int) (deadline - juce::Time::getMillisecondCounterHiRes()));
    };

    const auto bassRow = soundRowFor (2);
    const int rows[] = { soundRowFor (0), soundRowFor (1), bassRow >= 0 ? bassRow : soundRowFor (0) };

    for (const auto row : rows)
    {
        if (row < 0 || row >= 64 || sampleBank->slot (row) != nullptr || (offlineRowsGivenUp >> row & 1u) != 0)
            continue;

        if (! sampleBank->waitFor (row, remaining()) && remaining() == 0)
            offlineRowsGivenUp |= juce::uint64 { 1 } << row;
    }

    const auto kit = drumKitWanted();
    if (kit >= 0 && kit < 32 && drumBank->slot (kit) == nullptr && (offlineKitsGivenUp >> kit & 1u) == 0)
        if (! drumBank->waitFor (kit, remaining()) && remaining() == 0)
            offlineKitsGivenUp |= juce::uint32 { 1 } << kit;
}
