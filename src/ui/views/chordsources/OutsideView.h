#pragma once

#include "ChordSourceView.h"

#include <array>
#include <vector>

/** Chords that leave the scale but keep the song in its key (secondary dominants, borrowed chords, special
    colours) on the left, and six three-chord bridges into another key, each with a "+", on the right. */
class OutsideView : public ChordSourceView
{
public:
    explicit OutsideView (ChordPlayerProcessor& processorToUse);
    ~OutsideView() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) override;

    /** One chord on offer: its label, root in semitones above the tonic (taken mod 12) and quality row. */
    struct Item
    {
        juce::String label;
        int root = 0;
        int quality = 0;
    };

    /** Secondary dominants, borrowed chords, special colours. */
    using Groups = std::array<std::vector<Item>, 3>;

    /** A turn of three chords into another key; the name is a source text. */
    struct Bridge
    {
        const char* name;
        std::array<Item, 3> chords;
    };

    /** The groups for the key and mode in force. */
    Groups buildGroups();
    static Groups groupsFor (int key, int mode);

    /** The six bridges for the mode in force. */
    static std::vector<Bridge> buildBridges (ChordPlayerProcessor& processor);
    static std::vector<Bridge> bridgesFor (int mode);

    /** The one-bar chromatic slot an item hands out. */
    static theory::Slot itemSlot (const Item& item) noexcept;

    /** Left part's width and a bridge chord box's width for a view width. */
    static int leftWidth (int width) noexcept     { return (int) (width * 0.6); }
    static int bridgeColumn (int width) noexcept  { return (width - leftWidth (width) - 180) / 3; }

    /** Tile k of n in group g, bridge m's chord i and "+" button, for a view width. */
    static juce::Rectangle<int> groupTile (int width, int group, int tile, int count) noexcept;
    static juce::Rectangle<int> bridgeChord (int width, int bridge, int chord) noexcept;
    static juce::Rectangle<int> bridgePlus (int width, int bridge) noexcept;

    /** The root pitch class that the slot after the selection starts with, or -1 (empty chain, a rest). */
    int nextChordRoot (int key, int mode);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutsideView)
};
