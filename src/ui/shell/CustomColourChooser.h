#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

/** The colour selector for one of the custom skin's six colours, shown in a call-out box. A burst of changes is
    stored and applied once, 450 ms after the last one (or at once when the box closes earlier). */
class CustomColourChooser : public juce::ColourSelector,
                            public juce::ChangeListener,
                            public juce::Timer
{
public:
    static constexpr int settleMs = 450;

    explicit CustomColourChooser (int colourIndex);
    ~CustomColourChooser() override;

    /** A change of the selector: remembered, and the settle timer restarted. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** The burst has settled: "customSkin" is written and onChange runs. */
    void timerCallback() override;

    const int colourIndex;
    std::function<void()> onChange;
    bool pending = false;

private:
    void applyPending();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomColourChooser)
};
