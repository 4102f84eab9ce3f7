#pragma once

#include <engine/engine.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MainPanel;

/** The panel side of the side-chain capture: arms it, shows the waiting or listening panel over the chain card
    on every timer tick, cancels or finishes it from its one button, and hands the captured samples to the
    analysis once no file job runs. The capture itself lives in the processor, so a rebuilt panel picks it up
    where it is. [message thread] */
class SideChainPanel
{
public:
    explicit SideChainPanel (MainPanel& panel);

    /** Installs the painter, the button's click and the timer duty; called once by the panel's constructor. */
    void wire();

    /** The library's side-chain entry: arms the capture (a running one goes on, waiting samples are dropped). */
    void startSideChain();

    /** Follows the capture; every tick. */
    void updateSideChain();

    /** The button: finishes a running capture, cancels a waiting one. */
    void buttonClicked();

    /** The panel's text for a state, the bars captured and wanted, and the input level. */
    static juce::String text (int state, int barsCaptured, int barsWanted, float level);

    /** Whether the processor has an input bus with at least one channel in its current layout. */
    static bool hasSideChainInput (ChordPlayerProcessor& processor);

    int seenState = -1;
    int seenBars = -1;

private:
    void paint (juce::Graphics& g, juce::Rectangle<int> area);
    void handOver();

    /** Samples taken from the capture whose job could not start yet; tried again on the next idle tick. */
    struct Waiting
    {
        std::shared_ptr<std::vector<float>> samples;
        double rate = 0.0;
        double tempo = 120.0;
        bool tried = false;
    };

    MainPanel& panel;
    Waiting waiting;
};
