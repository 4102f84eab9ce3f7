#pragma once

#include "Shape.h"

#include <vector>

namespace guitar
{
    /** The best guitar shape of a chord, or the not-found shape. Memoised per chord key for the life of the
        process. [message thread] */
    Shape find (const theory::Chord& chord);

    /** Up to ten alternative guitar shapes ordered by their place on the neck; the shape of find comes first when
        there is one. Memoised per chord key. [message thread] */
    std::vector<Shape> variants (const theory::Chord& chord);

    /** What find computes, without reading or writing the memo (for measuring the search). */
    Shape searchShape (const theory::Chord& chord);

    /** What variants computes after the best shape, without the memo. */
    std::vector<Shape> searchVariants (const theory::Chord& chord, const Shape& best);
}
