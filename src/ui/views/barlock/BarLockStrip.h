#pragma once

#include "BarLockCells.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ChordPlayerProcessor;

/** The narrow strip of numbered bar cells that keeps the automatic melody of chosen bars: a click keeps the
    bar's notes as just composed, another click releases them. It polls the processor every 250 ms and
    repaints only when what it shows changed. */
class BarLockStrip : public juce::Component,
                     public juce::SettableTooltipClient,
                     private juce::Timer
{
public:
    explicit BarLockStrip (ChordPlayerProcessor& processorToUse);
    ~BarLockStrip() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** What the strip shows: the kept bars, the chain's length and the auto-melody switch. */
    juce::int64 signature();

    /** The bar length in quarter notes of the meter in force. */
    double barQuarters() const;

    void timerCallback() override;

    juce::int64 lastSignature = -1;

private:
    bool melodyOn() const;
    float parameter (const char* id, float fallback) const;

    ChordPlayerProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarLockStrip)
};
