#pragma once

#include "Shape.h"

#include <vector>

namespace guitar
{
    /** The best ukulele shape of a chord (a separate bass note is ignored), or the not-found ukulele shape.
        Memoised per ukulele key for the life of the process. [message thread] */
    Shape ukuleleShape (const theory::Chord& chord);

    /** Up to eight ukulele shapes: the best first, then one per position up the neck. Memoised. [message thread] */
    std::vector<Shape> ukuleleVariants (const theory::Chord& chord);

    /** A ukulele shape from the frets of strings 0 to 3, with its diagram start and barre worked out. */
    Shape ukuleleShapeFromFrets (const int (&frets)[4]);

    /** The memo key of the ukulele searches: root, then "," and each interval; the bass plays no part. */
    std::string ukuleleKey (const theory::Chord& chord);

    /** What ukuleleShape computes, without the memo (for measuring the search). */
    Shape searchUkuleleShape (const theory::Chord& chord);

    /** What ukuleleVariants computes after the best shape, without the memo. */
    std::vector<Shape> searchUkuleleVariants (const theory::Chord& chord, const Shape& best);
}
