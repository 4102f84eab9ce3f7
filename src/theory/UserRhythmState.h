#pragma once

#include "UserRhythm.h"

#include <atomic>

namespace melody
{
    /** The processor's user melody rhythm and its in-use flag, shared by the rhythm editor, the rhythm menu,
        the melody refresh and the state writer and reader. The rhythm is copied in and out only under
        `userRhythmLock`, which is held for nothing else; the audio thread touches none of it.
    */
    struct UserRhythmState
    {
        /** [message thread, state thread] Guards `userRhythm`; held only while it is copied in or out. */
        juce::SpinLock userRhythmLock;

        /** [under userRhythmLock] The rhythm the melody uses while `userRhythmActive` is set. */
        UserRhythm userRhythm;

        /** [any thread] A user rhythm replaces the automatic rhythm of the melody. Set after the rhythm has
            been copied in; cleared when a built-in melody rhythm is picked.
        */
        std::atomic<bool> userRhythmActive { false };

        /** [message thread, state thread] Copies rhythm in under the lock, then marks it in use. */
        void use (const UserRhythm& rhythm);

        /** [message thread, state thread] A copy of the rhythm taken under the lock. */
        UserRhythm copy() const;
    };
}
