#pragma once

#include "ChordSourceView.h"

#include <vector>

/** Turns of three chords that lead to the tonic, as cards of three tiles with a "+" that appends the whole
    turn; two buttons choose the cadences to the major or to the minor tonic, a toggle holds the tonic in the
    bass, and a dot marks every chord that leaves the key's scale. */
class CadenceView : public ChordSourceView
{
public:
    explicit CadenceView (ChordPlayerProcessor& processorToUse);
    ~CadenceView() override;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) override;

    /** One chord of a cadence: root above the tonic, quality row, bass above the chord's root (0 none). */
    struct Step
    {
        int root, quality, bass;
    };

    /** One cadence: does it end on a minor tonic, and its three chords. */
    struct Cadence
    {
        int minor;
        Step steps[3];
    };

    /** The twenty cadences, those to a major tonic first. */
    static const std::vector<Cadence>& cadences();

    /** The rows of the table of the kind in force, in table order. */
    std::vector<int> cadenceTable() const;

    /** [message thread] Brings the tonic buttons' captions, and on a key change the kind, in step with the key. */
    void updateTonicButtons();

    /** The tonic the cadences of a kind resolve to in a key and mode. */
    static int tonicFor (int key, int mode, bool minorKind) noexcept;

    /** The slot of a cadence step: chromatic above the key; the pedal puts the tonic under every other root. */
    static theory::Slot stepSlot (const Step& step, int key, int tonic, bool pedal) noexcept;

    /** The chord a step's slot paints as. */
    static theory::Chord stepChord (const theory::Slot& slot, int key) noexcept;

    /** True when a note of the chord (the bass not counted) lies outside the key's scale. */
    static bool leavesScale (const theory::Chord& chord, int key, int mode) noexcept;

    /** The card at place c of the list, its tiles and its "+" box, for a view of the given size. */
    static juce::Rectangle<int> cardBounds (int width, int height, int place) noexcept;
    static juce::Rectangle<int> tileBounds (int width, int height, int place, int tile) noexcept;
    static juce::Rectangle<int> plusBounds (int width, int height, int place) noexcept;

    juce::TextButton majorButton, minorButton;
    juce::ToggleButton pedalToggle;
    /** false: the cadences to the major tonic; true: to the minor tonic. */
    bool kind = false;
    int lastKey = -1;

private:
    int tonic();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CadenceView)
};
