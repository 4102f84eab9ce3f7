/*
 * Passes a prepared section to the audio thread and back without locks, so that the audio thread
 * never deletes one. publish leaves it in waiting, take moves it to inUse, handBack puts it into a
 * done slot, and reclaim deletes it on the other side. Alongside, currentStage goes from playing
 * through takenIn to idle.
 */
#include "SectionHandOver.h"

#include "PreparedSection.h"

SectionHandOver::~SectionHandOver()
{
    // The audio thread has stopped for good by now.
    delete waiting.exchange (nullptr);
    reclaim();
    delete inUse;
}

//==============================================================================
void SectionHandOver::publish (std::unique_ptr<PreparedSection> prepared)
{
    // The exchange gives the pointer to one side only: a section not yet taken comes back here and
    // is deleted.
    delete waiting.exchange (prepared.release());
    reclaim();
}

void SectionHandOver::withdraw()
{
    delete waiting.exchange (nullptr);
    reclaim();
}

void SectionHandOver::reclaim()
{
    for (auto& slot : done)
        delete slot.exchange (nullptr);
}

int SectionHandOver::sectionToTakeIn() const noexcept
{
    return currentStage.load() == playing ? playingSection.load() : -1;
}

void SectionHandOver::markTakenIn() noexcept
{
    // Only playing may advance; in another stage the call changes nothing.
    int expected = playing;
    currentStage.compare_exchange_strong (expected, takenIn);
}

//==============================================================================
const PreparedSection* SectionHandOver::take (int section) noexcept
{
    // A free slot is required first, because even a section that does not match has to be handed
    // back.
    if (inUse != nullptr || section < 0 || ! hasFreeSlot())
        return nullptr;

    auto* prepared = waiting.exchange (nullptr);
    if (prepared == nullptr)
        return nullptr;

    if (prepared->section != section)
    {
        handBack (prepared);
        return nullptr;
    }

    inUse = prepared;
    return inUse;
}

void SectionHandOver::giveBack() noexcept
{
    if (inUse == nullptr)
        return;

    handBack (inUse);
    inUse = nullptr;
}

void SectionHandOver::startPlaying() noexcept
{
    if (inUse == nullptr)
        return;

    // Stored before the stage, so a reader that sees playing also finds the section number.
    playingSection = inUse->section;
    currentStage = playing;
}

bool SectionHandOver::finishIfTakenIn() noexcept
{
    int expected = takenIn;
    if (inUse == nullptr || ! currentStage.compare_exchange_strong (expected, idle))
        return false;

    giveBack();
    playingSection = -1;
    return true;
}

//==============================================================================
bool SectionHandOver::hasFreeSlot() const noexcept
{
    for (const auto& slot : done)
        if (slot.load() == nullptr)
            return true;

    return false;
}

void SectionHandOver::handBack (PreparedSection* prepared) noexcept
{
    // Only this thread fills slots, and it took the section only while one was free.
    for (auto& slot : done)
    {
        // Set anew for each slot, since a failed exchange overwrites it with the slot's content.
        PreparedSection* expected = nullptr;
        if (slot.compare_exchange_strong (expected, prepared))
            return;
    }

    jassertfalse;
}
