#pragma once

#include "ChordSourceView.h"

#include <ui/shell/Shell.h>

#include <array>

/** A constellation of sixteen chords around the tonic: six safe ones on an inner ring, ten bolder ones on an
    outer ring (dark side left, bright side right), chosen by genre, mood and a shift, and coloured by how many
    of their notes leave the song's key or, in dynamic mode, the local key the last chord pressed here suggests. */
class ExploreView : public ChordSourceView
{
public:
    explicit ExploreView (ChordPlayerProcessor& processorToUse);
    ~ExploreView() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area) override;

    /** One position: the root's offset from the tonic and the chord kind (0 to 9). */
    struct Position
    {
        int offset, kind;
    };
    using Template = std::array<Position, 16>;
    using Constellation = std::array<theory::Slot, 16>;

    /** The template for the key's character and the mood (clamped to 0..2). */
    static Template templateFor (bool minorKey, int mood) noexcept;

    /** The quality row a kind takes in a genre (clamped to 0..9), on the inner or the outer ring. */
    static int kindQuality (int kind, int genre, bool inner) noexcept;

    /** The sixteen slots of a template; a chord that is already placed gives way to its kind's alternatives. */
    static void buildConstellation (Constellation& slots, const Template& positions, int genre, int shift);

    /** The constellation with the processor's current key and settings. */
    Constellation currentConstellation();

    /** The card of a position, 96 x 44 around its point, for a view of the given size. */
    static juce::Rectangle<float> cardBounds (int width, int height, int position) noexcept;

    /** The pitch classes of a scale as a 12-bit mask. */
    static int scaleMask (int root, int mode) noexcept;

    /** The key that best holds the chord's notes (a pitch-class mask) and stays near the present local key. */
    static void estimateLocalKey (int notes, int chordRoot, int shiftedTonic, int& root, int& mode) noexcept;

    /** "0", "+3", "−3". */
    static juce::String shiftText (int shift);

    /** Sets a caption's localised text and font and shows it on this view. */
    void addCaption (juce::Label& label, const char* sourceText);
    /** [message thread] Shows the processor's shift. */
    void updateShiftLabel();

    static constexpr juce::uint32 inKeyColour = 0xff3f73d4, oneNoteOffColour = 0xff5d7196, twoOrMoreColour = 0xff4a4c53;

    juce::Label genreCaption, moodCaption, shiftCaption, shiftLabel;
    StepCombo genreCombo, moodCombo;
    juce::ToggleButton dynamicToggle;
    juce::TextButton shiftDownButton, shiftUpButton;
    int pressedChord = -1;
    int localRoot = 0;
    int localMode = 0;
    int localKeyStamp = -1;

private:
    /** The pitch classes a slot sounds in the key, the bass included. */
    static int slotNotes (const theory::Slot& slot, int key, int mode, int& root) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExploreView)
};
