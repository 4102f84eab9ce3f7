#pragma once

namespace guitar
{
    /** Marks a muted string in the movable table, whose relative frets may themselves be negative. */
    inline constexpr int mutedString = -100;

    /** A hand-made open-position guitar shape of one root and quality row; -1 frets are muted. */
    struct OpenShape
    {
        int root;
        int quality;
        int frets[6];
    };

    /** A guitar shape to transpose up the neck. Form 0 has its root on string 0 (reference pitch class E), form 1
        on string 1 (reference A); muted strings hold mutedString. */
    struct MovableShape
    {
        int quality;
        int form;
        int frets[6];
    };

    /** A hand-made ukulele shape of one root and quality row. */
    struct UkuleleOpenShape
    {
        int root;
        int quality;
        int frets[4];
    };

    inline constexpr int numOpenShapes = 32;
    inline constexpr int numMovableShapes = 26;
    inline constexpr int numUkuleleOpenShapes = 33;

    /** In their stored order: the first matching row wins. */
    extern const OpenShape openShapes[numOpenShapes];
    extern const MovableShape movableShapes[numMovableShapes];
    extern const UkuleleOpenShape ukuleleOpenShapes[numUkuleleOpenShapes];

    /** The pitch class that relative fret 0 of a movable form's root string sounds. */
    constexpr int movableReference (int form) noexcept
    {
        return form == 0 ? 4 : 9;
    }
}
