#pragma once

#include "ChordSourceView.h"

#include <array>
#include <memory>

/** The circle of fifths around the key in force: the twelve major chords on the outer ring, their relative
    minors on the inner one, the parent major key at the top, and five buttons that choose the chord type. */
class CircleView : public ChordSourceView
{
public:
    explicit CircleView (ChordPlayerProcessor& processorToUse);
    ~CircleView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) override;

    /** The chord type on both rings (0 triad, 1 "7", 2 "Maj7", 3 "9", 4 "Maj9"). */
    int chordType = 0;
    /** The degree whose usual successors are outlined and the degree heard now (-1 none); the panel's timer. */
    int currentDegree = -1;
    int soundingDegree = -1;

    /** The circle's centre and radius for a view of the given size. */
    struct Circle
    {
        double cx, cy, r;
    };
    static Circle circleFor (int width, int height) noexcept;

    /** Ring and sector under a point; false at the centre and beyond the outer radius. */
    static bool sectorAt (int width, int height, juce::Point<int> point, bool& inner, int& sector) noexcept;

    /** The quality row of a ring for a chord type (clamped to 0..4). */
    static int ringQuality (bool inner, int chordType) noexcept;

    /** The tonic of the parent major key of a key and mode. */
    static int parentTonic (int key, int mode) noexcept;

    /** The pitch class of a sector of a ring around a parent major tonic. */
    static int sectorPitch (int parent, bool inner, int sector) noexcept;

    /** The three sectors at the top (11, 0, 1) are the key's own on both rings. */
    static bool isDiatonicSector (int sector) noexcept    { return sector == 11 || sector == 0 || sector == 1; }

    /** The scale degree a diatonic sector's chord stands on in the key and mode, or -1. */
    static int sectorDegree (int key, int mode, bool inner, int pitchClass) noexcept;

    /** The label point of a sector and the chord's 70 x 34 rectangle around it. */
    static juce::Point<double> labelPoint (int width, int height, bool inner, int sector) noexcept;
    static juce::Rectangle<int> chordArea (int width, int height, bool inner, int sector) noexcept;

    /** The type buttons' bounds, top to bottom, for a view of the given size. */
    static std::array<juce::Rectangle<int>, 5> buttonBounds (int width, int height) noexcept;

private:
    std::array<std::unique_ptr<juce::TextButton>, 5> typeButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircleView)
};
