#pragma once

#include <juce_core/juce_core.h>

class MainPanel;
class ChordPlayerProcessor;
class ExploreView;

/** The main card's views and the keyboard as the panel drives them: what their callbacks do, and what each
    timer tick hands the one that shows. [message thread] */
namespace panelviews
{
    /** Points the views' callbacks at the processor and the chain commands, and joins the timer's view updaters. */
    void wire (MainPanel& panel);

    /** One tick for the views: the explore controls follow the processor; the result or the score view, when
        shown, takes the engine's state of the tick and repaints when its picture changed. */
    void tick (MainPanel& panel, juce::uint32 nowMs);

    /** Brings the explore view's genre, mood, dynamic switch and shift caption in line with the processor;
        true when any of them changed (the view is then repainted and its pressed chord forgotten). */
    bool followExploreSettings (ExploreView& view, ChordPlayerProcessor& processor);

    /** The captions of the result view's instrument button and the score-mode button: the instrument or the
        score mode in force, then "  ▾"; set only when they differ. Every tick, and after their menus. */
    void updateViewButtons (MainPanel& panel);

    /** Hands the result or the score view the engine's state now and repaints it; after a menu choice, so the
        picture does not wait for the next tick. */
    void refreshResult (MainPanel& panel);
    void refreshScore (MainPanel& panel);
}
