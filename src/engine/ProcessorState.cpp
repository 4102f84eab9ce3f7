#include "ChordPlayerProcessor.h"

#include <limits>

namespace
{
    int truncated (const std::atomic<float>* value) noexcept
    {
        return value != nullptr ? (int) value->load() : 0;
    }
}

//==============================================================================
void ChordPlayerProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock stateScope (stateLock);

    // Each lock in turn, never two at once: the tree's (inside copyState), the shapes', the rhythm's, the hosted
    // plug-in's and the chain's.
    auto tree = parameters.copyState();

    // The framework writes a value into the tree only when the parameter has moved since the tree was
    // replaced; one restored from a state without it would otherwise be written without a value.
    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto child = tree.getChildWithProperty ("id", ranged->paramID);
            if (child.isValid() && ! child.hasProperty ("value"))
                child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
        }
    }

    savedstate::StateContents contents;
    contents.window = { moodSetsMode, uiScale, resultInstrument, scoreMode,
                        { exploreGenre, exploreMood, exploreShift, exploreDynamic }, language };

    {
        const juce::ScopedLock scope (guitarShapesLock);
        contents.guitarShapes = guitarShapes;
    }

    if (userstyle::Grid grid; styleSource.installedGrid (grid))
        contents.userStyle = userstyle::toJson (grid);

    if (userRhythmState.userRhythmActive.load())
        contents.userRhythm = melody::writeRhythm (userRhythmState.copy());

    if (! internalStateCall)
        if (savedstate::HostedPlugin hosted; hostedPlugin.capture (hosted.description, hosted.state))
            contents.hosted = std::move (hosted);

    contents.sections = { activeSection, sectionStates };
    contents.kept = { keptBars, keptKey, keptMode, keptNotes };
    contents.progression = copyProgression();

    destData = savedstate::writeState (tree.createXml(), contents);
}

void ChordPlayerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Decoded whole before anything is applied: a block that does not decode changes nothing.
    auto state = savedstate::readState (data, (size_t) sizeInBytes,
                                        { truncated (params.key), truncated (params.mode) });
    if (! state.has_value())
        return;

    const juce::ScopedLock stateScope (stateLock);
    applyReadState (*state);

    // The loaded song sounds its own melody from its first block, not the previous one's until the next tick
    // (a host may export right after loading a project); the stored kept notes stay as saved until the timer
    // moves them, so a state saved again at once gives the same bytes.
    refreshMelody (KeptNotes::leaveStored);
}

void ChordPlayerProcessor::applyReadState (savedstate::ReadState& state)
{
    moodSetsMode = state.moodSetsMode.value_or (moodSetsMode);
    uiScale = state.uiScale.value_or (uiScale);
    resultInstrument = state.resultInstrument.value_or (resultInstrument);
    scoreMode = state.scoreMode.value_or (scoreMode);

    {
        const juce::ScopedLock scope (guitarShapesLock);
        guitarShapes = std::move (state.guitarShapes);
    }

    if (state.explore.has_value())
    {
        exploreGenre = state.explore->genre;
        exploreMood = state.explore->mood;
        exploreShift = state.explore->shift;
        exploreDynamic = state.explore->dynamic;
    }

    // A style or rhythm that does not read switches it off; a missing rhythm keeps the stored one, unused.
    if (userstyle::Grid grid; state.userStyle.has_value() && userstyle::fromJson (*state.userStyle, grid))
        userstyle::install (styleSource, &grid);
    else
        userstyle::install (styleSource, nullptr);

    if (melody::UserRhythm rhythm; state.userRhythm.has_value() && melody::readRhythm (*state.userRhythm, rhythm))
        userRhythmState.use (rhythm);
    else
        userRhythmState.userRhythmActive = false;

    if (state.progression.has_value())
        replaceProgression (*state.progression);

    if (state.sections.has_value())
    {
        activeSection = state.sections->active;
        sectionStates = std::move (state.sections->states);

        // Another song's sections: a switch waiting or playing from prepared values belongs to the old one.
        published.pendingVariant = -1;
        sectionHandOver.markTakenIn();
        sectionHandOver.withdraw();
    }

    keptBars = state.kept.bars;
    keptKey = state.kept.key;
    keptMode = state.kept.mode;
    keptNotes = std::move (state.kept.notes);

    if (state.parameters != nullptr)
        parameters.replaceState (juce::ValueTree::fromXml (*state.parameters));

    if (internalStateCall)
        return;

    if (state.hosted.has_value())
        loadHostedPlugin (*state.hosted);
    else if (! state.hostedEntry)
        clearHostedPlugin();
}

void ChordPlayerProcessor::loadHostedPlugin (const savedstate::HostedPlugin& plugin)
{
    // Loaded later on the message thread, and only when the user's known-plug-ins list holds it; the plug-in
    // hosted now keeps playing until then.
    hostedPlugin.restore (plugin.description, plugin.state);
}

void ChordPlayerProcessor::clearHostedPlugin()
{
    hostedPlugin.restoreNone();
}

//==============================================================================
juce::MemoryBlock ChordPlayerProcessor::captureStrippedState()
{
    const auto previous = internalStateCall;
    internalStateCall = true;

    juce::MemoryBlock state;
    getStateInformation (state);

    internalStateCall = previous;
    return stripForVariant (state);
}

void ChordPlayerProcessor::loadStrippedState (const juce::MemoryBlock& state)
{
    if (state.getSize() > (size_t) std::numeric_limits<int>::max())
        return;

    const auto previous = internalStateCall;
    internalStateCall = true;

    setStateInformation (state.getData(), (int) state.getSize());
    refreshMelody();

    internalStateCall = previous;
}

juce::MemoryBlock ChordPlayerProcessor::stripForVariant (const juce::MemoryBlock& state)
{
    return savedstate::reducedState (state, savedstate::Reduction::section);
}
