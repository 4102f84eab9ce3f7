/*
 * Passes whole rhythms between threads by copying them under a spin lock.
 */
#include "UserRhythmState.h"

namespace melody
{
    void UserRhythmState::use (const UserRhythm& rhythm)
    {
        {
            const juce::SpinLock::ScopedLockType lock (userRhythmLock);
            userRhythm = rhythm;
        }

        userRhythmActive.store (true);
    }

    UserRhythm UserRhythmState::copy() const
    {
        // Held until the returned copy is complete.
        const juce::SpinLock::ScopedLockType lock (userRhythmLock);
        return userRhythm;
    }
}
