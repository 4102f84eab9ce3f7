#pragma once

#include "ChordDiagrams.h"
#include "NotationSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The main card's view of what plays, on the instrument the snapshot names: notes falling onto a piano, guitar
    or ukulele chord cards with their variants, or the bass as tablature and on a fretboard. It keeps no musical
    state: each update hands it the engine's state of the tick, and the notes of a pass come from renderNotes.
    [message thread] */
class ResultView : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    ResultView();

    /** Renders one pass of the chain for the view (mode 0): a position below 0 the first pass, else the pass
        playing at that position over all passes. */
    std::function<void (std::vector<ShownNote>&, double position)> renderNotes;

    /** The stored variant of a shape-choice key (0 when none or unset). */
    cards::ShapeChoice shapeChoice;

    /** A click on a card's arrow: step the key's stored variant in a list of count, to the next one or back. */
    std::function<void (const juce::String& key, int count, bool next)> onStepVariant;

    /** Takes the tick's state; refreshes the notes when they are due and says whether the view must repaint. */
    bool update (const notation::NotationSnapshot& snapshot);
    bool update (const notation::NotationSnapshot& snapshot, juce::uint32 nowMs);

    /** Forgets the notes' age, so that the next paint renders the first pass and the next update renders the
        pass in play. Showing the view does it. */
    void markStale() noexcept { lastRefreshMs = 0; }

    const notation::NotationSnapshot& snapshot() const noexcept { return state; }
    const std::vector<ShownNote>& shownNotes() const noexcept { return notes; }
    const std::vector<cards::ShapeHit>& arrowAreas() const noexcept { return shapeHits; }
    int lowestKey() const noexcept { return lowKey; }
    int highestKey() const noexcept { return highKey; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;

private:
    void paintPiano (juce::Graphics&);
    void paintShapes (juce::Graphics&);
    void paintBass (juce::Graphics&);
    void drawChordLabel (juce::Graphics&, int slot, float top);

    std::vector<cards::ShapeHit> shapeHits;
    notation::NotationSnapshot state;
    std::vector<ShownNote> notes;
    juce::uint32 lastRefreshMs = 0;
    juce::uint32 lastRepaintMs = 0;
    double lastPosition = -9.0;
    double lastPass = -2.0;
    juce::int64 lastSignature = 0;
    int lowKey = 36;
    int highKey = 84;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultView)
};
