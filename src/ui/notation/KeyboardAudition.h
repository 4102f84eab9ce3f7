#pragma once

#include <functional>

namespace keyboard
{
    /** The note the mouse plays on the on-screen keyboard: a press plays a key, sliding with the button down
        plays each key in turn, leaving the keys releases it, and nothing sounds again until the next press.
        Messages go out as three MIDI bytes on channel 1. [message thread] */
    class KeyboardAudition
    {
    public:
        using Send = std::function<void (int status, int note, int velocity)>;

        explicit KeyboardAudition (Send sendMessage);

        /** Sends the note-off of a note still sounding, so that closing the view leaves nothing hanging. */
        ~KeyboardAudition();

        /** Makes a note (or -1 for none) the sounding one, with the note-off of the old one first. */
        void setNote (int note);

        /** A mouse press on a key, or -1 beside the keys. */
        void press (int key) { setNote (key); }

        /** The mouse moved with the button down over a key, or -1 off the keys. */
        void slide (int key);

        /** The mouse button went up. */
        void release();

        int note() const noexcept { return current; }

    private:
        Send send;
        int current = -1;
    };
}
