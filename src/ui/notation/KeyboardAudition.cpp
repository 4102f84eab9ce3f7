/*
 * Keeps one sounding note in current, with -1 for silence, and sends note-off before note-on
 * whenever it changes.
 */
#include "KeyboardAudition.h"

namespace keyboard
{
    KeyboardAudition::KeyboardAudition (Send sendMessage)
        : send (std::move (sendMessage))
    {
    }

    KeyboardAudition::~KeyboardAudition()
    {
        release();
    }

    void KeyboardAudition::setNote (int note)
    {
        // Moving within the same key must not strike it again.
        if (note == current)
            return;

        if (current >= 0 && send)
            send (0x80, current & 0x7F, 0);

        current = note;

        if (note >= 0 && send)
            send (0x90, note & 0x7F, 100);
    }

    void KeyboardAudition::slide (int key)
    {
        // Without a sounding note a slide does nothing; only setNote can start one.
        if (current >= 0)
            setNote (key);
    }

    void KeyboardAudition::release()
    {
        if (current >= 0 && send)
            send (0x80, current & 0x7F, 0);

        current = -1;
    }
}
