/*
 * Keeps three section states, one of them active: that one lives in the live values and its slot
 * goes stale until the section is left, so code must compare with activeSection before reading a
 * slot. With the transport stopped, a requested section is loaded at once; while it plays, the
 * request waits in published.pendingVariant, is prepared for the audio thread and is followed by a
 * timer. Functions that edit or request a section first call takeInSwappedSection, so that
 * activeSection agrees with a swap the audio thread has already made, and then prepare the waiting
 * section again where the change may affect it.
 */
#include "ChordPlayerProcessor.h"

#include <cmath>

namespace
{
    constexpr unsigned int sectionCount = 3;
    constexpr int switchPollMs = 4;

    juce::XmlElement* parameterChild (juce::XmlElement& root, const juce::String& id)
    {
        for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child;

        return nullptr;
    }

    int roundedParameter (juce::XmlElement& root, const juce::String& id)
    {
        auto* child = parameterChild (root, id);
        const auto value = child != nullptr ? savedstate::readDouble (*child, "value", 0.0) : 0.0;
        // Limited before rounding so that a huge stored number still fits an int: 2.6 gives 3,
        // 1e12 gives 1000000, and a missing parameter gives 0.
        return (int) std::lround (juce::jlimit (-1.0e6, 1.0e6, value));
    }

    std::unique_ptr<juce::XmlElement> decode (const juce::MemoryBlock& block)
    {
        return savedstate::decodeXml (block.getData(), block.getSize());
    }
}

//==============================================================================
juce::MemoryBlock ChordPlayerProcessor::variantState (unsigned int section)
{
    if (section >= sectionCount)
        return {};

    if ((int) section == activeSection)
        return captureStrippedState();

    return sectionStates[section];
}

bool ChordPlayerProcessor::variantHasState (unsigned int section) const noexcept
{
    if (section >= sectionCount)
        return false;

    // The active section counts as filled even while its slot is empty, because the live values
    // are its state.
    return (int) section == activeSection || ! sectionStates[section].isEmpty();
}

void ChordPlayerProcessor::clearVariant (unsigned int section)
{
    takeInSwappedSection();

    if (section < sectionCount && (int) section != activeSection)
    {
        sectionStates[section].reset();

        // What was offered still holds the old contents. Prepared from the empty slot, it no
        // longer replaces the live values, and the switch plays on with them.
        if ((int) section == published.pendingVariant.load())
            prepareWaitingSection();
    }
}

void ChordPlayerProcessor::applyVariant (unsigned int section)
{
    if (section >= sectionCount || (int) section == activeSection)
        return;

    // Captured before activeSection moves and before anything is loaded; later, the live values
    // would no longer be those of the section being left.
    sectionStates[(size_t) activeSection] = captureStrippedState();
    activeSection = (int) section;

    if (! sectionStates[section].isEmpty())
    {
        loadStrippedState (sectionStates[section]);
        return;
    }

    // Never filled: the section starts as the one just left, and nothing is reloaded.
    sectionStates[section] = captureStrippedState();
}

void ChordPlayerProcessor::requestVariant (unsigned int section)
{
    if (section >= sectionCount)
        return;

    takeInSwappedSection();

    if (! published.uiPlaying.load())
    {
        // The request and the offered section are withdrawn before loading, so that an older
        // request cannot be swapped in over the section chosen now.
        published.pendingVariant = -1;
        published.sectionSwitchState = 0;
        sectionHandOver.withdraw();
        applyVariant (section);
        ++published.variantSwitchCount;
        return;
    }

    // Asking for the active section while a switch waits cancels it.
    published.pendingVariant = (int) section == activeSection ? -1 : (int) section;
    // Runs for a cancelled request too: with -1 pending it withdraws the section offered earlier.
    prepareWaitingSection();

    // A timer already running needs no restart, since each tick reads pendingVariant afresh and so
    // follows the newest request.
    if (published.pendingVariant.load() < 0 || variantTimer.getTimerInterval() != 0)
        return;

    variantTimer.tick = [this] { switchTick(); };
    variantTimer.startTimer (switchPollMs);
}

void ChordPlayerProcessor::switchTick()
{
    takeInSwappedSection();

    // A stopped transport reaches no bar line, so a request still pending then is applied from
    // here.
    if (published.pendingVariant.load() >= 0 && (published.sectionSwitchState.load() == 1 || ! published.uiPlaying.load()))
        applyPendingSection();

    if (published.pendingVariant.load() < 0)
        variantTimer.stopTimer();
}

bool ChordPlayerProcessor::variantKey (unsigned int section, int& key, int& mode)
{
    if ((int) section == activeSection)
    {
        key = (int) params.key->load();
        mode = (int) params.mode->load();
        return true;
    }

    const auto root = decode (variantState (section));
    if (root == nullptr)
        return false;

    key = savedstate::wrapPitchClass (roundedParameter (*root, ParameterIds::key));
    mode = juce::jlimit (0, (int) std::size (theory::modes) - 1, roundedParameter (*root, ParameterIds::mode));
    return true;
}

void ChordPlayerProcessor::copyVariant (unsigned int from, unsigned int to, bool chordsOnly)
{
    if (from == to || to >= sectionCount)
        return;

    takeInSwappedSection();

    const auto source = variantState (from);
    if (source.isEmpty())
        return;

    auto target = variantState (to);
    auto result = source;

    // An empty target has no state to put the chords into, so it receives the whole source even
    // when only chords were asked for.
    if (chordsOnly && ! target.isEmpty())
    {
        const auto s = decode (source);
        const auto t = decode (target);
        if (s == nullptr || t == nullptr)
            return;

        // The old chain goes first and unconditionally: a source without a progression leaves the
        // target without one as well.
        if (auto* chain = t->getChildByName ("PROGRESSION"))
            t->removeChildElement (chain, true);

        if (const auto* chain = s->getChildByName ("PROGRESSION"))
            t->addChildElement (new juce::XmlElement (*chain));

        // The target's kept bars belong to its old chain; its melody is composed afresh.
        if (auto* kept = t->getChildByName ("MELODYKEEP"))
            t->removeChildElement (kept, true);

        result = savedstate::encodeXml (*t);
    }

    // The active section is changed through the live values alone; its slot is written when the
    // section is left.
    if ((int) to == activeSection)
        loadStrippedState (result);
    else
        sectionStates[to] = std::move (result);

    // Done for any waiting section, not just for `to`, because parameters missing from its state
    // are filled from the live values, which may just have changed.
    if (published.pendingVariant.load() >= 0)
        prepareWaitingSection();
}

void ChordPlayerProcessor::swapVariants (unsigned int a, unsigned int b)
{
    if (a == b || a >= sectionCount || b >= sectionCount)
        return;

    takeInSwappedSection();

    if ((int) a == activeSection || (int) b == activeSection)
    {
        const auto other = (int) a == activeSection ? b : a;
        if (sectionStates[other].isEmpty())
            return;

        // A copy is needed because the slot is overwritten with the live state before its old
        // contents are loaded. activeSection stays the same: the contents change places, not the
        // selection.
        const auto previous = sectionStates[other];
        sectionStates[other] = captureStrippedState();
        loadStrippedState (previous);
    }
    else
    {
        std::swap (sectionStates[a], sectionStates[b]);
    }

    if (published.pendingVariant.load() >= 0)
        prepareWaitingSection();
}

void ChordPlayerProcessor::setVariantKey (unsigned int section, int key)
{
    takeInSwappedSection();

    if ((int) section == activeSection)
    {
        // Passed as a difference because transpose adds to the live key: from 9 to 2 it gets -7
        // and arrives at 2.
        transpose (key - (int) params.key->load());
        return;
    }

    if (section >= sectionCount)
        return;

    const auto root = decode (sectionStates[section]);
    if (root == nullptr)
        return;

    // The key is stored as given; variantKey wraps it when reading.
    if (auto* child = parameterChild (*root, ParameterIds::key))
        child->setAttribute ("value", key);

    sectionStates[section] = savedstate::encodeXml (*root);

    if ((int) section == published.pendingVariant.load())
        prepareWaitingSection();
}

//==============================================================================
void ChordPlayerProcessor::transpose (int semitones)
{
    if (auto* parameter = parameters.getParameter (ParameterIds::key))
    {
        const auto key = savedstate::wrapPitchClass ((int) params.key->load() + semitones);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) key));
    }

    refreshMelody();
}

void ChordPlayerProcessor::nextMelodySeed()
{
    if (auto* parameter = parameters.getParameter (ParameterIds::melSeed))
    {
        // Steps through 1 to 100000 and then starts over: 41 gives 42, 100000 gives 1.
        const auto seed = ((int) params.melSeed->load() % 100000) + 1;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) seed));
    }

    refreshMelody();
}
