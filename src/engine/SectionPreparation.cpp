#include "ChordPlayerProcessor.h"

#include "MelodyRefresh.h"
#include "PreparedSection.h"

#include <map>

// The waiting section handed to a non-real-time render: prepared here on the message thread, swapped in by
// the audio thread at the bar line, taken in by the message thread afterwards.

namespace
{
    /** The processor's parameters by identifier, with their index in the parameter order. */
    std::map<juce::String, std::pair<int, juce::RangedAudioParameter*>> parametersById (const juce::AudioProcessor& processor)
    {
        std::map<juce::String, std::pair<int, juce::RangedAudioParameter*>> found;
        const auto& all = processor.getParameters();

        for (int i = 0; i < all.size(); ++i)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (all[i]))
                found[ranged->paramID] = { i, ranged };

        return found;
    }
}

//==============================================================================
void ChordPlayerProcessor::prepareWaitingSection()
{
    const auto section = published.pendingVariant.load();
    if (section < 0 || section >= (int) sectionStates.size())
    {
        sectionHandOver.withdraw();
        return;
    }

    auto prepared = std::make_unique<PreparedSection>();
    prepared->section = section;

    const auto& stored = sectionStates[(size_t) section];
    auto state = stored.isEmpty() ? std::nullopt
                                  : savedstate::readState (stored.getData(), stored.getSize(),
                                                           { (int) params.key->load(), (int) params.mode->load() });

    // A section never filled starts as the one left, and one that does not read loads nothing: either way the
    // live values go on.
    if (! state.has_value())
    {
        sectionHandOver.publish (std::move (prepared));
        return;
    }

    prepared->replacesLive = true;

    // The live values, then the stored ones as the framework would set them (snapped to each range); a
    // parameter the state does not carry keeps its live value.
    const auto byId = parametersById (*this);
    prepared->values = std::vector<std::atomic<float>> ((size_t) getParameters().size());

    for (const auto& [id, entry] : byId)
        if (const auto* live = parameters.getRawParameterValue (id))
            prepared->values[(size_t) entry.first] = live->load();

    if (state->parameters != nullptr)
    {
        for (auto* child : state->parameters->getChildWithTagNameIterator ("PARAM"))
        {
            const auto found = byId.find (child->getStringAttribute ("id"));
            if (found == byId.end() || ! child->hasAttribute ("value"))
                continue;

            auto* parameter = found->second.second;
            const auto value = (float) savedstate::readDouble (*child, "value", 0.0);
            prepared->values[(size_t) found->second.first] = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
        }
    }

    auto pointerTo = [&] (const juce::String& id) -> const std::atomic<float>*
    {
        const auto found = byId.find (id);
        return found != byId.end() ? &prepared->values[(size_t) found->second.first] : nullptr;
    };
    namespace ids = ParameterIds;

    #define QUORVELLE_PREPARED_PARAMETER(name, kind, choices, minimum, maximum, defaultValue, sourceName) \
        prepared->parameters.name = pointerTo (ids::name);
    QUORVELLE_PARAMETERS (QUORVELLE_PREPARED_PARAMETER)
    #undef QUORVELLE_PREPARED_PARAMETER

    for (int part = 0; part < ids::numParts; ++part)
    {
        prepared->parameters.midiOutPart[(size_t) part] = pointerTo (ids::midiOutId (part));
        prepared->parameters.midiChPart[(size_t) part] = pointerTo (ids::midiChannelId (part));
    }

    prepared->chain = state->progression.has_value() ? *state->progression : copyProgression();

    if (userstyle::Grid grid; state->userStyle.has_value() && userstyle::fromJson (*state->userStyle, grid))
        prepared->userStyle = std::make_unique<styles::Style> (userstyle::build (grid));

    prepared->style = std::make_unique<styles::StyleSource> (*prepared->parameters.style);
    prepared->style->userStyle = prepared->userStyle.get();

    // The melody the section sounds once loaded: its own rhythm and kept bars, the kept notes following its key.
    transport::Meter meter;
    auto settings = melodySettings (prepared->parameters, meter);

    std::optional<melodyrefresh::RhythmLayout> layout;
    if (melody::UserRhythm rhythm; state->userRhythm.has_value() && melody::readRhythm (*state->userRhythm, rhythm))
    {
        layout = melodyrefresh::layOutRhythm (rhythm, meter.barLength);
        settings.userSteps = &layout->lengths;
        settings.userAccents = &layout->accents;
        settings.userDegrees = &layout->degrees;
    }

    auto kept = state->kept;
    melodyrefresh::followKey (kept.notes, kept.key, kept.mode, settings.key, settings.mode);
    const auto notes = melodyrefresh::composeWithKeptBars (prepared->chain, settings, kept.notes, kept.bars);

    prepared->melodyCount = juce::jmin ((int) notes.size(), PreparedSection::melodyCapacity);
    std::copy (notes.begin(), notes.begin() + prepared->melodyCount, prepared->melody.begin());

    sectionHandOver.publish (std::move (prepared));
}

void ChordPlayerProcessor::takeInSwappedSection()
{
    const auto section = sectionHandOver.sectionToTakeIn();
    if (section < 0)
    {
        sectionHandOver.reclaim();
        return;
    }

    applyVariant ((unsigned int) section);
    ++published.variantSwitchCount;
    sectionHandOver.markTakenIn();
    sectionHandOver.reclaim();
}

//==============================================================================
bool ChordPlayerProcessor::swapInPreparedSection() noexcept
{
    const auto section = published.pendingVariant.load();
    if (sectionHandOver.take (section) == nullptr)
        return false;

    // The message thread may have changed its mind since: then the block goes on with the live values, and a
    // new request waits for its own bar line.
    auto expected = section;
    if (! published.pendingVariant.compare_exchange_strong (expected, -1))
    {
        sectionHandOver.giveBack();
        return true;
    }

    sectionHandOver.startPlaying();
    return true;
}

const PreparedSection* ChordPlayerProcessor::preparedSectionInPlay() const noexcept
{
    const auto* prepared = sectionHandOver.current();
    return prepared != nullptr && prepared->replacesLive ? prepared : nullptr;
}
