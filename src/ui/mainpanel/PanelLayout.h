#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where every card and child of the main panel sits on its 1,680-wide design canvas, as plain values. */
namespace panellayout
{
    inline constexpr int canvasWidth = 1680;

    /** Bits of the folded-cards set. */
    enum FoldBit
    {
        foldSound = 1,
        foldDrums = 2,
        foldMelody = 4,
        foldKeyboard = 8
    };

    inline constexpr int numTabs = 7;

    /** What the layout depends on. */
    struct Mode
    {
        bool advanced = false;
        bool standalone = false;
        int folded = 0;
        /** The skin's backdrop keeps the right column at its natural height (the paper backdrop). */
        bool keepNaturalHeights = false;
        /** A hosted instrument plug-in is loaded ("Окно" shows). */
        bool pluginLoaded = false;
        /** Width of the "Играть вместе с DAW" caption in a 13.5-px plain font (plug-ins only). */
        float dawCaptionWidth = 130.0f;
    };

    /** The canvas height of a mode (860 in advanced mode with nothing folded). */
    int canvasHeight (bool advanced, int folded) noexcept;

    /** The extra height each unfolded right-column card gets (0 with none unfolded or natural heights). */
    int spareShare (const Mode& mode, int canvasHeight) noexcept;

    struct Tabs
    {
        std::array<juce::Rectangle<int>, numTabs> bounds;   // by tab index
        std::array<bool, numTabs> visible {};
        int tabsEndX = 0;
    };

    /** The seven tab buttons: left to right in the order 0, 6, 1, 2, 3, 4, 5; tabs 1 to 3 only in advanced
        mode, a hidden tab taking no room. */
    Tabs layoutTabs (bool advanced) noexcept;

    /** Every rectangle the panel sets, by its child. */
    struct Layout
    {
        int canvasHeight = 860;
        int spare = 0;

        juce::Rectangle<int> headerBox, mainCardBox, chainCardBox, keyboardCardBox, soundCardBox, drumsCardBox,
                             melodyCardBox, presetsBox, presetsCaptionBox;

        // Header.
        juce::Rectangle<int> keyCombo, semitoneDown, semitoneUp, modeCombo, styleCombo,
                             timeSigCombo, doubleLength, halveLength, creditLink, languageButton, helpButton,
                             gearButton, skinButton, advancedToggle;
        int keyCaptionWidth = 130, lengthCaptionWidth = 118;

        // Main card.
        Tabs tabs;
        juce::Rectangle<int> views, keyHint, instrumentButton, scoreExportButton, scoreModeButton;

        // Control row.
        juce::Rectangle<int> playButton, randomButton, pauseButton, fileButton, midiOutButton, tempoSlider,
                             recordButton, clearButton, dragButton, syncToggle, dawMenuButton;
        bool dawMenuFits = false;

        // Chain card.
        juce::Rectangle<int> undoButton, redoButton, libraryButton, previousButton, nextButton, saveAsNewButton,
                             savePresetButton, progressionView;
        std::array<juce::Rectangle<int>, 3> sectionButtons;

        // Keyboard card.
        juce::Rectangle<int> melodyCombo, voiceLeadToggle, chordsOnToggle, voicingCombo, underMelodyToggle,
                             whiteChordsToggle, whiteChordsAddToggle, keyboardView;

        // Sound card.
        juce::Rectangle<int> windowButton, synthHostButton, chordSoundCombo, melodySoundCombo, bassSoundCombo,
                             bassStyleCombo, velocitySlider, bassVelocitySlider, melodyVolumeSlider, reverbSlider,
                             swingSlider, humanizeSlider, humanizeVelSlider;

        // Drums card.
        juce::Rectangle<int> drumsOnToggle, drumKitCombo, drumStyleCombo, drumComplexitySlider, drumVolumeSlider;

        // Auto-melody card.
        juce::Rectangle<int> autoMelodyToggle, melRhythmCombo, newMelodyButton, melIntensitySlider,
                             melComplexitySlider, barLockStrip;
    };

    /** The whole layout of a mode. */
    Layout computeLayout (const Mode& mode);

    /** The 300 × 40 header of a card box where a click folds it; empty for an empty box. */
    juce::Rectangle<int> foldHeader (juce::Rectangle<int> cardBox) noexcept;

    /** The fold bit whose card header holds the point (tried Sound, Drums, Auto-melody, Keyboard), or 0. */
    int foldBitAt (const Layout& layout, juce::Point<int> point) noexcept;

    inline constexpr int numGuideSteps = 9;

    /** The area the quick guide's step points at (0 to 8), read from the current layout so that the guide
        follows folding and mode; empty for the greeting and for steps out of range. */
    juce::Rectangle<int> guideTarget (const Layout& layout, int step) noexcept;

    /** True on the logo of the header. */
    bool isOnLogo (const Layout& layout, juce::Point<int> point) noexcept;
}
