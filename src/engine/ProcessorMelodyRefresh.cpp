#include "ChordPlayerProcessor.h"

#include "MelodyRefresh.h"
#include "Transport.h"

void ChordPlayerProcessor::refreshMelody (KeptNotes kept)
{
    const auto chain = copyProgression();

    auto value = [] (const std::atomic<float>* parameter, float fallback)
    {
        return parameter != nullptr ? parameter->load() : fallback;
    };

    const auto meter = transport::meterFor ((int) value (params.timeSig, 0.0f), published.hostTimeSigNumerator.load(),
                                            published.hostTimeSigDenominator.load());

    melody::Settings settings;
    settings.key = (int) value (params.key, 0.0f);
    settings.mode = (int) value (params.mode, 0.0f);
    settings.barLength = meter.barLength;
    settings.beatLength = meter.beatLength;
    settings.lowNote = (int) value (params.melLo, 55.0f);
    settings.highNote = juce::jmax ((int) value (params.melHi, 84.0f), settings.lowNote + 5);
    settings.intensity = value (params.melIntensity, 0.5f);
    settings.complexity = value (params.melComplexity, 0.5f);
    settings.seed = (int) value (params.melSeed, 1.0f);
    settings.rhythmMode = (int) value (params.melRhythm, 0.0f);

    std::optional<melodyrefresh::RhythmLayout> rhythm;
    if (userRhythmState.userRhythmActive.load())
    {
        const auto copy = userRhythmState.copy();

        rhythm = melodyrefresh::layOutRhythm (copy, meter.barLength);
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
    if (hash == melodySignatureHash)
        return;

    melodySignatureHash = hash;

    std::vector<melody::Note> notes;
    melody::compose (notes, chain, settings);

    double chainLength = 0.0;
    for (int i = 0; i < chain.count; ++i)
        chainLength += chain.slots[(size_t) i].bars * meter.barLength;

    melodyrefresh::applyKeptBars (notes, followedNotes, keptBars, meter.barLength, chainLength);

    {
        const juce::SpinLock::ScopedLockType scope (melodyLock);
        composedMelody.swap (notes);
    }

    ++published.melodyVersion;
}
