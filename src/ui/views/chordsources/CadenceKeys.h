#pragma once

#include <juce_core/juce_core.h>

/** The cadence view's two key buttons: the parent major key and its relative minor of the key in force, and
    which side is shown. The side follows the mode only when the key or the mode changes, so the user's own
    choice of side stays while the key stays. */
namespace cadencekeys
{
    struct Captions
    {
        juce::String major, minor;   // plain ASCII note names, "m" after the minor one
    };

    /** The captions for a key (pitch class) and a mode row: a minor mode shows its parent major and itself,
        any other mode itself and its relative minor; flats where the parent major is spelt with flats. */
    Captions captionsFor (int keyRoot, int mode);

    /** What the view keeps between calls. */
    struct Side
    {
        int lastKeyMode = -1;     // key x 16 + mode last seen
        bool minorView = false;   // the minor side is shown
    };

    /** Follows the key in force: on a change of key or mode the side becomes the mode's own and true is
        returned (the view then turns that button on); otherwise the side stays. */
    bool follow (Side& side, int keyRoot, int mode);
}
