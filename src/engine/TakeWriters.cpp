/*
 * Streams a take's mix and stems to disk through background writers. start opens the files and
 * installs the writers, feed passes them audio blocks, and stop detaches them, settles their debts
 * and closes them. The writers and the counts of owed frames change hands under one spin lock,
 * which feed only tries. Slow work, such as opening and closing files, stays outside that lock.
 */
#include "TakeWriters.h"

#include <state/state.h>

TakeWriters::TakeWriters()
{
    // A new audio buffer's samples are not initialised.
    silence.clear();
}

TakeWriters::~TakeWriters()
{
    stop();
    takeThread.stopThread (2000);
}

bool TakeWriters::start (const juce::File& mixFile, const std::array<juce::File, numStems>& stemFiles, double sampleRate)
{
    // Comes before the resets, since stopping can still add owed silence to takeLength.
    stop();
    takeLength = 0;
    refusedBlocks = 0;

    auto mix = takefiles::openWriter (mixFile, sampleRate, takeThread);
    if (mix == nullptr)
        return false;

    if (! takeThread.isThreadRunning())
        takeThread.startThread();

    std::array<std::unique_ptr<Writer>, numStems> stems;
    for (int i = 0; i < numStems; ++i)
    {
        stemPeaks[(size_t) i] = 0.0f;
        stems[(size_t) i] = takefiles::openWriter (stemFiles[(size_t) i], sampleRate, takeThread);
    }

    install (-1, std::move (mix));
    for (int i = 0; i < numStems; ++i)
        install (i, std::move (stems[(size_t) i]));

    return true;
}

void TakeWriters::install (int index, std::unique_ptr<Writer> writer)
{
    if (index < -1 || index >= numStems)
        return;

    {
        const juce::SpinLock::ScopedLockType scope (takeLock);
        auto& slot = index < 0 ? takeWriter : stemWriters[(size_t) index];
        // After the swap the old writer is destroyed outside the lock. Its destructor flushes to
        // disk, and feed would skip blocks for as long as the lock was held.
        std::swap (slot, writer);
        owedFrames[(size_t) (index + 1)] = 0;
    }

    writer.reset();
}

void TakeWriters::stop()
{
    std::array<std::unique_ptr<Writer>, numStems + 1> writers;
    std::array<juce::int64, numStems + 1> owed {};

    {
        const juce::SpinLock::ScopedLockType scope (takeLock);
        writers[0] = std::move (takeWriter);
        for (int i = 0; i < numStems; ++i)
            writers[(size_t) i + 1] = std::move (stemWriters[(size_t) i]);

        std::swap (owed, owedFrames);
    }

    // The disk may still be catching up: give a file that owes silence a little while to take it.
    for (size_t i = 0; i < writers.size(); ++i)
    {
        if (writers[i] == nullptr)
            continue;

        // Tries up to 200 times with a pause of 1 ms or more, for each file in turn; whatever is
        // still owed after that is dropped.
        for (int attempt = 0; owed[i] > 0 && attempt < 200; ++attempt)
        {
            const auto written = writeSilence (*writers[i], owed[i]);
            if (i == 0)
                takeLength += written;

            if (owed[i] > 0)
                juce::Thread::sleep (1);
        }
    }

    for (auto& writer : writers)
        writer.reset();
}

bool TakeWriters::hasMixWriter() const noexcept
{
    const juce::SpinLock::ScopedLockType scope (takeLock);
    return takeWriter != nullptr;
}

juce::int64 TakeWriters::writeSilence (Writer& writer, juce::int64& owed) noexcept
{
    const float* const channels[] = { silence.getReadPointer (0), silence.getReadPointer (1) };
    juce::int64 written = 0;

    // Smaller pieces go in where a whole one finds no room yet.
    auto chunk = silenceFrames;

    // A refused piece is halved, from 4096 down to 64, and the size does not grow again within the
    // call. A debt of 5000 goes in as 4096 and 904 when there is room; what finds none stays owed.
    while (owed > 0 && chunk >= minSilenceChunk)
    {
        const auto frames = (int) juce::jmin (owed, (juce::int64) chunk);
        if (! writer.write (channels, frames))
        {
            chunk /= 2;
            continue;
        }

        owed -= frames;
        written += frames;
    }

    return written;
}

juce::int64 TakeWriters::writeAligned (Writer& writer, juce::int64& owed, const float* const* channels,
                                       int numSamples) noexcept
{
    auto written = writeSilence (writer, owed);

    // The block may only follow a fully paid debt, or it would land too early in the file. If 512
    // owed frames fit but the new block of 512 does not, 512 is returned and 512 is owed again.
    if (owed == 0 && writer.write (channels, numSamples))
        return written + numSamples;

    owed += numSamples;
    refusedBlocks.fetch_add (1);
    return written;
}

void TakeWriters::feed (const juce::AudioBuffer<float>& output,
                        const std::array<const juce::AudioBuffer<float>*, numStems>& stems, int numSamples) noexcept
{
    const auto outputChannels = output.getNumChannels();
    if (outputChannels < 1 || numSamples < 1 || numSamples > output.getNumSamples())
        return;

    // The audio thread must not wait. A block missed here is missed by all five writers, so the
    // files stay aligned with each other.
    if (! takeLock.tryEnter())
        return;

    if (takeWriter != nullptr)
    {
        // A mono output goes to both channels, as min (1, 0) picks channel 0 twice.
        const float* const channels[] = { output.getReadPointer (0), output.getReadPointer (juce::jmin (1, outputChannels - 1)) };
        takeLength += writeAligned (*takeWriter, owedFrames[0], channels, numSamples);
    }

    for (int i = 0; i < numStems; ++i)
    {
        auto* writer = stemWriters[(size_t) i].get();
        if (writer == nullptr)
            continue;

        const auto* buffer = stems[(size_t) i];
        const auto usable = buffer != nullptr && buffer->getNumChannels() >= 1 && buffer->getNumSamples() >= numSamples;
        auto& owed = owedFrames[(size_t) i + 1];

        if (! usable)
        {
            // Nothing to hand over counts as silence, so the stem keeps its place.
            owed += numSamples;
            writeSilence (*writer, owed);
            continue;
        }

        const float* const channels[] = { buffer->getReadPointer (0),
                                          buffer->getReadPointer (juce::jmin (1, buffer->getNumChannels() - 1)) };
        writeAligned (*writer, owed, channels, numSamples);

        // Measured even when the writer refused the block. A buffer flagged as cleared needs no
        // scan.
        const auto peak = buffer->hasBeenCleared() ? 0.0f : buffer->getMagnitude (0, numSamples);
        auto& stemPeak = stemPeaks[(size_t) i];
        if (peak > stemPeak.load())
            stemPeak = peak;
    }

    // The lock was entered by hand, so a return added above this line would have to release it
    // too.
    takeLock.exit();
}
