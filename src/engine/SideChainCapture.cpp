/*
 * Records a mono, decimated take of the side-chain input through the states idle, armed, capturing
 * and done. In each block mixInput must run before update, which consumes the mono mix, starts at
 * a bar line and stops when enough bars are in, the buffer is full, the host stops or a finish is
 * requested. takeResult then copies the recording out and frees the capture for the next arming.
 */
#include "SideChainCapture.h"

#include <cmath>

int SideChainCapture::factorFor (double sampleRate) noexcept
{
    // 44100 Hz gives 4 and a rate of 11025; 48000 Hz gives 4.35, rounded to 4, and a rate of
    // 12000.
    return juce::jmax (1, (int) std::lround (sampleRate / targetRate));
}

bool SideChainCapture::arm (double sampleRate, int maximumBlockSize)
{
    const auto now = state.load();
    if (now == armed || now == capturing)
        return false;

    factor = factorFor (sampleRate);
    rate = sampleRate / factor;
    capacity = juce::jlimit (1, maxCapacity, (int) (rate * maxSeconds));

    if (samples.empty())
        samples.assign ((size_t) maxCapacity, 0.0f);
    if (mono.empty())
        mono.assign ((size_t) juce::jmax (2 * maximumBlockSize, minMonoSize), 0.0f);

    captured = 0;
    barsCaptured = 0;
    stopRequest = false;
    // Stored last, since from here on the audio thread may use the fields set above.
    state = armed;
    return true;
}

void SideChainCapture::prepare (int maximumBlockSize)
{
    const auto wanted = (size_t) juce::jmax (2 * maximumBlockSize, minMonoSize);
    if (mono.size() < wanted)
        mono.assign (wanted, 0.0f);
}

bool SideChainCapture::cancel() noexcept
{
    auto expected = (int) armed;
    return state.compare_exchange_strong (expected, idle);
}

void SideChainCapture::finish() noexcept
{
    if (state.load() == capturing)
        stopRequest = true;
}

bool SideChainCapture::takeResult (Result& result)
{
    if (state.load() != done)
        return false;

    const auto count = juce::jlimit (0, capacity, captured.load());
    result.samples.assign (samples.begin(), samples.begin() + count);
    result.rate = rate;
    result.tempo = tempo;

    // Becomes idle only after the copy, so that arm cannot reset the capture while it is being
    // read.
    auto expected = (int) done;
    return state.compare_exchange_strong (expected, idle);
}

void SideChainCapture::mixInput (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept
{
    // Marks the mix as absent until the loop has finished; update then skips the block instead of
    // recording an old one.
    monoSamples = -1;

    const auto now = state.load();
    if (now != armed && now != capturing)
        return;

    const auto channels = juce::jmin (numInputChannels, buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    if (channels < 1 || (int) mono.size() < numSamples)
        return;

    const auto scale = 1.0f / (float) channels;
    float peak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            sum += buffer.getSample (channel, i);

        const auto value = sum * scale;
        mono[(size_t) i] = value;
        peak = juce::jmax (peak, std::abs (value));
    }

    // A peak rises at once and falls by 3 percent a block: after 1.0, silence gives 0.97, then
    // 0.94.
    level = juce::jmax (peak, 0.97f * level.load());
    monoSamples = numSamples;
}

void SideChainCapture::stop() noexcept
{
    auto expected = (int) capturing;
    state.compare_exchange_strong (expected, captured.load() > (int) (rate * 0.5) ? done : idle);
}

void SideChainCapture::update (const BlockTiming& timing) noexcept
{
    auto now = state.load();
    if (now != armed && now != capturing)
        return;

    if (stopRequest.exchange (false))
    {
        stop();
        return;
    }

    if (! timing.hostPlays)
    {
        if (now == capturing)
            stop();

        return;
    }

    if (monoSamples < 0)
        return;

    int offset = 0;

    if (now == armed)
    {
        const auto barLength = timing.barLength > 0.0 ? timing.barLength : 4.0;
        // The next bar line at or after the block start: with bars of 4 from 4.0, position 5.5
        // gives 8.0. The small subtraction keeps a position a rounding error past a line on that
        // line.
        const auto next = timing.barStart
                        + barLength * std::ceil ((timing.position - timing.barStart) / barLength - 1.0e-9);

        if (next >= timing.position + timing.blockLength)
            return;

        // The interface may have cancelled since the state was read: then this block leaves it idle.
        auto expected = (int) armed;
        if (! state.compare_exchange_strong (expected, capturing))
            return;

        startPosition = next;
        tempo = timing.tempo;
        captured = 0;
        accumulatedCount = 0;
        accumulatedSum = 0.0f;
        now = capturing;

        if (timing.quartersPerSample > 0.0)
            offset = (int) juce::jlimit ((long) 0, (long) monoSamples,
                                         std::lround ((next - timing.position) / timing.quartersPerSample));
    }

    // The host has jumped back to before the start. The first block may begin ahead of
    // startPosition, but by less than its own length, so it passes.
    if (timing.position + 1.0e-6 < startPosition - timing.blockLength)
    {
        stop();
        return;
    }

    auto count = captured.load();

    // A partly filled average carries over to the next block: with factor 4, ten samples store two
    // values and leave two samples summed.
    for (int i = offset; i < monoSamples && count < capacity; ++i)
    {
        accumulatedSum += mono[(size_t) i];

        if (++accumulatedCount >= factor)
        {
            samples[(size_t) count++] = accumulatedSum / (float) accumulatedCount;
            accumulatedCount = 0;
            accumulatedSum = 0.0f;
        }
    }

    captured = count;

    const auto bars = (timing.position + timing.blockLength - startPosition) / timing.barLength;
    barsCaptured = juce::jmax ((int) bars, 0);

    if (bars >= barsWanted || count >= capacity)
        stop();
}
