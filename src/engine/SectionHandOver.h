#pragma once

#include <array>
#include <atomic>
#include <memory>

struct PreparedSection;

/** Passes a waiting section, prepared on the message thread, to the audio thread without a lock: in a
    non-real-time render the audio thread may reach the section's bar line long before the message thread gets
    a turn, so it swaps the prepared values in there and plays on from the bar line, and the message thread
    takes the section in properly afterwards.

    Ownership moves by atomic exchanges only. The message thread makes and frees every PreparedSection; the
    audio thread takes at most one at a time and hands it back through a free `done` slot (it takes one only
    while a slot is free), so it never frees anything.

    Stages: `idle`; `playing` (the audio thread plays the taken section from its prepared values, the message
    thread is to take it in); `takenIn` (the message thread has loaded the section, so the live values are the
    prepared ones; the audio thread goes back to them at its next block). */
class SectionHandOver
{
public:
    enum Stage { idle = 0, playing = 1, takenIn = 2 };

    SectionHandOver() = default;
    ~SectionHandOver();

    SectionHandOver (const SectionHandOver&) = delete;
    SectionHandOver& operator= (const SectionHandOver&) = delete;

    //==============================================================================
    /** [message thread] Offers a prepared section in place of any still waiting, and frees what came back. */
    void publish (std::unique_ptr<PreparedSection> prepared);

    /** [message thread] Withdraws the section waiting, if any. */
    void withdraw();

    /** [message thread] Frees what the audio thread has handed back. */
    void reclaim();

    /** [message thread] The section the audio thread plays from prepared values, -1 when none waits to be
        taken in. */
    int sectionToTakeIn() const noexcept;

    /** [message thread] The live values now are the prepared ones: the audio thread may let them go. */
    void markTakenIn() noexcept;

    /** [any thread] What is taken, or is waiting: the tests look at the stages through these. */
    Stage stage() const noexcept { return (Stage) currentStage.load(); }
    bool hasWaiting() const noexcept { return waiting.load() != nullptr; }

    //==============================================================================
    /** [audio thread] Takes the prepared section when it is for `section` and nothing is held or still to
        be handed back; null otherwise (a prepared section for another one goes back to the message thread). */
    const PreparedSection* take (int section) noexcept;

    /** [audio thread] Hands back a section just taken, without playing it. */
    void giveBack() noexcept;

    /** [audio thread] Begins playing the section just taken: the message thread is to take it in. */
    void startPlaying() noexcept;

    /** [audio thread] The section held, or null. */
    const PreparedSection* current() const noexcept { return inUse; }

    /** [audio thread] Once the message thread has taken the section in, hands it back; true when it did. */
    bool finishIfTakenIn() noexcept;

private:
    /** [message thread writes, audio thread takes] */
    std::atomic<PreparedSection*> waiting { nullptr };
    /** [audio thread fills an empty one, message thread takes] A few, so that switches in quick succession go
        on while the message thread has not had a turn. */
    std::array<std::atomic<PreparedSection*>, 4> done {};

    bool hasFreeSlot() const noexcept;
    void handBack (PreparedSection* prepared) noexcept;
    /** [audio thread] */
    PreparedSection* inUse = nullptr;
    /** [audio thread writes the section it plays before `playing`; message thread reads it] */
    std::atomic<int> playingSection { -1 };
    /** [both threads] A Stage. */
    std::atomic<int> currentStage { idle };
};
