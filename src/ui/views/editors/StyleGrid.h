#pragma once

#include <theory/theory.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The drawing surface of the style editor: nine rows (six chord rows, three bass rows) by 16 or 32 sixteenth
    steps. A click adds a one-step hit, dragging right lengthens it up to the next hit of its row, a click on a
    hit removes it, a right click makes it soft or normal again. Within a row hits never overlap.

    The gestures are also plain calls (press, dragTo, release) on view points, which the mouse handlers use.
    [message thread] */
class StyleGrid : public juce::Component
{
public:
    StyleGrid();

    static constexpr float labelWidth = 140.0f;

    //==============================================================================
    /** The grid being edited; sized (bars × 16 values a row) whenever onChange runs. */
    userstyle::Grid grid;

    /** After every edit of the grid. */
    std::function<void()> onChange;

    /** The playhead in steps, -1 for none. */
    double playheadStep = -1.0;

    //==============================================================================
    /** The step under x, clamped into the grid. */
    int stepAt (float x) const noexcept;

    /** The row under y, clamped to 0..8. */
    int rowAt (float y) const noexcept;

    /** The first step of the hit covering a step of a row, -1 for none. */
    int hitCovering (int row, int step) const noexcept;

    /** The bar and beat lines: the steps 0, 4, 8 ... up to the grid's end. */
    juce::Array<int> beatLineSteps() const;

    void press (juce::Point<float> point, bool rightButton);
    void dragTo (juce::Point<float> point, juce::Point<float> pressPoint);
    void release();

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The press in progress.
    int dragRow = -1;
    int dragStart = 0;
    bool dragCreated = false;
    bool dragMoved = false;

private:
    float stepWidth() const noexcept;
    void changed();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleGrid)
};
