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
    // Each lock in turn, never two at once: the tree's (inside copyState), the shapes', the rhythm's, the hosted
    // plug-in's and the chain's.
    auto tree = parameters.copyState().createXml();

    savedstate::StateContents contents;
    contents.window = { moodSetsMode, uiScale, resultInstrument, scoreMode,
                        { exploreGenre, exploreMood, exploreShift, exploreDynamic }, language };

    {
        const juce::ScopedLock scope (guitarShapesLock);
        contents.guitarShapes = guitarShapes;
    }

    contents.userStyle = userParts.style;

    if (userRhythmOn.load())
    {
        const juce::SpinLock::ScopedLockType scope (userRhythmLock);
        contents.userRhythm = userParts.rhythm;
    }

    if (! internalStateCall)
    {
        const juce::ScopedLock scope (hostedPlugin.lock);

        if (hostedPlugin.instance != nullptr)
        {
            savedstate::HostedPlugin hosted;
            hosted.description = hostedPlugin.description;
            hostedPlugin.instance->getStateInformation (hosted.state);
            contents.hosted = std::move (hosted);
        }
    }

    contents.sections = { activeSection, sectionStates };
    contents.kept = { keptBars, keptKey, keptMode, keptNotes };
    contents.progression = copyProgression();

    destData = savedstate::writeState (std::move (tree), contents);
}

void ChordPlayerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Decoded whole before anything is applied: a block that does not decode changes nothing.
    auto state = savedstate::readState (data, (size_t) sizeInBytes,
                                        { truncated (params.key), truncated (params.mode) });
    if (state.has_value())
        applyReadState (*state);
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

    if (state.userStyle.has_value() && standin::acceptsStyle (*state.userStyle))
        userParts.style = *state.userStyle;
    else
        userParts.style.reset();

    const auto rhythmRead = state.userRhythm.has_value() && standin::acceptsRhythm (*state.userRhythm);
    {
        const juce::SpinLock::ScopedLockType scope (userRhythmLock);
        if (rhythmRead)
            userParts.rhythm = *state.userRhythm;
    }
    userRhythmOn = rhythmRead;

    if (state.progression.has_value())
        replaceProgression (*state.progression);

    if (state.sections.has_value())
    {
        activeSection = state.sections->active;
        sectionStates = std::move (state.sections->states);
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

void ChordPlayerProcessor::loadHostedPlugin (const savedstate::HostedPlugin&)
{
    // A state or a preset names its plug-in by module path, and loading a module runs its code. Plug-in
    // hosting will load only a plug-in found in the user's own known-plug-ins list (matched by its identity,
    // with the module the list holds), never a module path as a state gives it; an unknown one is not loaded
    // and the plug-in loaded now stays. Until hosting exists nothing is loaded.
}

void ChordPlayerProcessor::clearHostedPlugin()
{
    std::unique_ptr<juce::AudioPluginInstance> unloaded;

    {
        const juce::ScopedLock scope (hostedPlugin.lock);
        unloaded = std::move (hostedPlugin.instance);
        hostedPlugin.description = {};
    }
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
