/*
 * Recomposes the melody when something it depends on has changed, and otherwise leaves the current
 * one alone. melodySettings reads the parameters; refreshMelody adds the chain, the user's rhythm
 * and the kept notes, compares a hash of it all with the last one, and on a difference composes
 * and swaps in the new melody under melodyLock.
 */
#include "ChordPlayerProcessor.h"

#include "MelodyRefresh.h"
#include "Transport.h"

melody::Settings ChordPlayerProcessor::melodySettings (const ParameterPointers& values, transport::Meter& meter) const
{
    auto value = [] (const std::atomic<float>* parameter, float fallback)
    {
        return parameter != nullptr ? parameter->load() : fallback;
    };

    meter = transport::meterFor ((int) value (values.timeSig, 0.0f), published.hostTimeSigNumerator.load(),
                                 published.hostTimeSigDenominator.load());

    melody::Settings settings;
    settings.key = (int) value (values.key, 0.0f);
    settings.mode = (int) value (values.mode, 0.0f);
    settings.barLength = meter.barLength;
    settings.beatLength = meter.beatLength;
    settings.lowNote = (int) value (values.melLo, 55.0f);
    // Keeps the range at least five semitones wide: 60 to 62 becomes 60 to 65.
    settings.highNote = juce::jmax ((int) value (values.melHi, 84.0f), settings.lowNote + 5);
    settings.intensity = value (values.melIntensity, 0.5f);
    settings.complexity = value (values.melComplexity, 0.5f);
    settings.seed = (int) value (values.melSeed, 1.0f);
    settings.rhythmMode = (int) value (values.melRhythm, 0.0f);
    return settings;
}

void ChordPlayerProcessor::refreshMelody (KeptNotes kept)
{
    const auto chain = copyProgression();

    transport::Meter meter;
    auto settings = melodySettings (params, meter);

    std::optional<melodyrefresh::RhythmLayout> rhythm;
    if (userRhythmState.userRhythmActive.load())
    {
        const auto copy = userRhythmState.copy();

        rhythm = melodyrefresh::layOutRhythm (copy, meter.barLength);
        // The settings only point into `rhythm`, which therefore has to live until composing is
        // done.
        settings.userSteps = &rhythm->lengths;
        settings.userAccents = &rhythm->accents;
        settings.userDegrees = &rhythm->degrees;
    }

    // Following the key moves the stored kept notes; a state being restored keeps them as they were saved (so
    // saving it again gives the same bytes) and its melody follows the key on copies.
    auto followedNotes = keptNotes;
    auto followedKey = keptKey;
    auto followedMode = keptMode;
    melodyrefresh::followKey (followedNotes, followedKey, followedMode, settings.key, settings.mode);

    if (kept == KeptNotes::follow)
    {
        keptNotes = followedNotes;
        keptKey = followedKey;
        keptMode = followedMode;
    }

    melodyrefresh::Inputs inputs;
    inputs.chain = &chain;
    inputs.settings = &settings;
    inputs.rhythm = rhythm ? &*rhythm : nullptr;
    inputs.keptNotes = &followedNotes;
    inputs.keptBars = keptBars;

    const auto hash = melodyrefresh::signatureHash (melodyrefresh::signature (inputs));
    // Nothing the melody depends on has changed, so composing is skipped and the version stays.
    // The kept notes were already updated above.
    if (hash == melodySignatureHash)
        return;

    melodySignatureHash = hash;

    auto notes = melodyrefresh::composeWithKeptBars (chain, settings, followedNotes, keptBars);

    {
        // Only the swap happens under the lock; composing came before it, and the old notes are
        // freed after it.
        const juce::SpinLock::ScopedLockType scope (melodyLock);
        composedMelody.swap (notes);
    }

    // Raised after the swap, so whoever sees the new version finds the new melody in place.
    ++published.melodyVersion;
}
