#pragma once

#include <theory/theory.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The drawing surface of the rhythm editor: one column per step over the rhythm's bars and 17 rows, the
    scale degrees 11 down to -4 and the "авто" row. The melody is one voice: no gesture lets two notes overlap,
    whatever their rows. The gestures are also plain calls on view points (press, dragTo, release), which the
    mouse handlers use. [message thread] */
class RhythmGrid : public juce::Component
{
public:
    RhythmGrid();

    static constexpr float labelWidth = 54.0f;
    static constexpr float headerHeight = 20.0f;
    static constexpr int numRows = 17;
    static constexpr int autoRow = 16;

    enum HitZone { outside = 0, empty = 1, body = 2, leftEdge = 3, rightEdge = 4 };

    struct Hit
    {
        HitZone zone = outside;
        int note = -1;      // the first step of the note found
    };

    //==============================================================================
    melody::UserRhythm rhythm;
    int stepsPerBeat = 4;
    std::function<void()> onChange;
    std::function<void (int step)> onNoteSound;
    double playheadStep = -1.0;

    //==============================================================================
    static int rowOfDegree (int degree) noexcept;
    static int degreeOfRow (int row) noexcept;
    /** "5 ↑" … "1", "7 ↓" … and the localised "авто". */
    static juce::String rowLabel (int row);

    int totalSteps() const noexcept;
    int stepAt (float x) const noexcept;
    int rowAt (float y) const noexcept;
    Hit stepAt (juce::Point<float> point) const noexcept;

    /** The header's labels and the steps they stand at: "1", "1.2" ... for bar and beat lines. */
    juce::StringArray headerLabels() const;
    juce::Array<int> headerSteps() const;

    void press (juce::Point<float> point, bool rightButton);
    void dragTo (juce::Point<float> point, juce::Point<float> pressPoint);
    void release();

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The press in progress.
    int dragMode = 0;
    int dragIndex = -1;

private:
    struct Origin
    {
        int start = 0, length = 0, degree = 0;
        bool accent = false;
        int pressStep = 0, pressRow = 0;
    };

    float stepWidth() const noexcept;
    float rowHeight() const noexcept;
    /** A span overlaps a note other than the one starting at `except`. */
    bool overlapsOther (int start, int length, int except) const noexcept;
    int nextNoteAfter (int step) const noexcept;
    void clearNote (int step);
    void changed();
    void sound (int step);

    Origin origin;
    bool created = false, dragging = false, rowChanged = false;
    int soundedRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmGrid)
};
