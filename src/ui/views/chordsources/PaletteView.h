#pragma once

#include "ChordSourceView.h"

/** The key's chords: seven scale degrees across, five chord types down, with a "+" on the cell under the
    pointer, a strong outline on the chord that sounds and light ones on the usual next degrees. */
class PaletteView : public ChordSourceView
{
public:
    explicit PaletteView (ChordPlayerProcessor& processorToUse);
    ~PaletteView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) override;

    /** The chain's current degree, the degree and type sounding now (-1 none); written by the panel's timer. */
    int currentDegree = 0;
    int soundingDegree = -1;
    int soundingType = -1;

    /** Chord type of each row, top to bottom. */
    static constexpr int rowTypes[5] { 1, 0, 2, 3, 4 };

    /** The cell of degree i in row r for a view of the given size. */
    static juce::Rectangle<int> cellBounds (int width, int height, int degree, int row) noexcept;
    /** The "+" square of a cell. */
    static juce::Rectangle<int> plusBounds (juce::Rectangle<int> cell) noexcept;

    /** The chord of a cell in a key and mode; false for an empty sus cell. */
    static bool cellChord (int key, int mode, int degree, int type, theory::Chord& chord) noexcept;

private:
    /** The first existing cell containing the point: its degree and row; false when none. */
    bool cellAt (juce::Point<int> position, int& degree, int& row);
    int keyRoot();
    int keyMode();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteView)
};
