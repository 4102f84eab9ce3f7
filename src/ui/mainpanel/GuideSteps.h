#pragma once

#include <ui/shell/Shell.h>

#include <vector>

class MainPanel;

/** The panel's nine-step tour: each step's texts and the region it uncovers, read from the layout in force when
    the guide asks (so the regions follow folding and the advanced mode). */
namespace guidesteps
{
    std::vector<QuickGuide::Step> make (MainPanel& panel);

    /** The smallest rectangle holding both (either alone when the other is empty). */
    juce::Rectangle<int> enclosing (juce::Rectangle<int> a, juce::Rectangle<int> b);
}
