#pragma once

// Temporary: the melody note type comes with the automatic melody, which is not merged yet. Once
// theory/Melody.h exists this header gives way to it; nothing here may grow beyond the four fields.
#if __has_include(<theory/Melody.h>)
 #include <theory/theory.h>
#else
namespace melody
{
    /** A note of the composed or kept melody, in quarter notes from the start of a chain pass. */
    struct Note
    {
        double start = 0.0;
        double length = 0.0;
        int pitch = 60;
        int velocity = 90;
    };
}
#endif
