/*
 * Computes the panel's rectangles from a Mode alone, keeping no state between calls. computeLayout
 * first fixes the canvas height from the fold bits, then places the header, the left-hand cards
 * and the control row at mostly fixed coordinates. The right column comes last: spareShare divides
 * the height left over among its unfolded cards, and each card starts 10 below the one above it.
 * The hit tests and the guide read a finished Layout, so they follow folding and mode without
 * repeating the arithmetic.
 */
#include "PanelLayout.h"

#include <cmath>

namespace panellayout
{
    namespace
    {
        using R = juce::Rectangle<int>;

        // Card heights before any spare height is added. canvasHeight has the sound and drums
        // heights built into its own numbers, so a change here must be made there too.
        int soundBase (bool advanced) noexcept { return advanced ? 352 : 252; }
        int melodyBase (bool advanced) noexcept { return advanced ? 190 : 142; }
        constexpr int drumsBase = 148;
        constexpr int foldedHeight = 40;
    }

    int canvasHeight (bool advanced, int folded) noexcept
    {
        // Each number is a card's top plus its height and the gap of 10: 90 + 40 + 10 = 140 when
        // folded, 90 + 352 + 10 = 452 in advanced mode.
        const int drumsTop = (folded & foldSound) != 0 ? 140 : (advanced ? 452 : 352);
        const int melodyTop = drumsTop + ((folded & foldDrums) != 0 ? 50 : 158);
        const int column = melodyTop + ((folded & foldMelody) != 0 ? 40 : melodyBase (advanced));
        // Bottom of the keyboard card, which starts at 626: 626 + 40 or 626 + 222.
        const int left = (folded & foldKeyboard) != 0 ? 666 : 848;
        // The taller side wins, plus a margin of 12. Advanced with nothing folded: the column ends
        // at 452 + 158 + 190 = 800, the keyboard card at 848, so the canvas is 860. With only the
        // keyboard folded the column decides: 800 + 12 = 812.
        return juce::jmax (column, left) + 12;
    }

    int spareShare (const Mode& mode, int height) noexcept
    {
        const bool soundFolded = (mode.folded & foldSound) != 0;
        const bool drumsFolded = (mode.folded & foldDrums) != 0;
        const bool melodyFolded = (mode.folded & foldMelody) != 0;
        const int unfolded = (soundFolded ? 0 : 1) + (drumsFolded ? 0 : 1) + (melodyFolded ? 0 : 1);

        // Also keeps the division below from dividing by zero when all three cards are folded.
        if (unfolded == 0 || mode.keepNaturalHeights)
            return 0;

        // The gap of 10 under the sound card is counted here; the 112 below holds the rest: 90
        // above the column, 10 under the drums card and 12 at the bottom.
        const int natural = (soundFolded ? 50 : soundBase (mode.advanced) + 10) + (drumsFolded ? 40 : drumsBase)
                          + (melodyFolded ? 40 : melodyBase (mode.advanced));
        // Advanced with nothing folded: 860 - 700 - 112 = 48, so 16 for each card. Integer
        // division may leave a pixel or two unused: in simple mode 196 / 3 gives 65.
        return juce::jmax (0, height - natural - 112) / unfolded;
    }

    Tabs layoutTabs (bool advanced) noexcept
    {
        // Widths go by position from the left, not by tab index: tab 6 stands second and is 130
        // wide. Bounds and visibility are stored by tab index.
        static constexpr int order[numTabs] = { 0, 6, 1, 2, 3, 4, 5 };
        static constexpr int widths[numTabs] = { 140, 130, 120, 110, 100, 110, 80 };

        Tabs tabs;
        int x = 24;

        for (int i = 0; i < numTabs; ++i)
        {
            const int index = order[i];
            const bool visible = advanced || index == 0 || index > 3;

            if (i > 0)
            {
                const auto& previous = tabs.bounds[(size_t) order[i - 1]];
                // A hidden tab hands its own x to the next one. In simple mode tabs 1 to 3 all get
                // x 302, and tab 4 starts from there.
                x = tabs.visible[(size_t) order[i - 1]] ? previous.getRight() + 4 : previous.getX();
            }

            // An extra gap before tab 4 on top of the usual 4: it starts at 316 in simple mode and
            // at 658 in advanced mode.
            if (index == 4)
                x += 14;

            tabs.bounds[(size_t) index] = { x, 97, widths[i], 30 };
            tabs.visible[(size_t) index] = visible;
        }

        const auto& last = tabs.bounds[5];
        tabs.tabsEndX = tabs.visible[5] ? last.getRight() + 4 : last.getX();
        return tabs;
    }

    Layout computeLayout (const Mode& mode)
    {
        Layout l;
        l.canvasHeight = canvasHeight (mode.advanced, mode.folded);

        l.headerBox = { 14, 12, 1652, 68 };
        l.mainCardBox = { 14, 90, 1140, 336 };
        l.chainCardBox = { 14, 478, 1140, 138 };
        l.keyboardCardBox = { 14, 626, 1140, (mode.folded & foldKeyboard) != 0 ? foldedHeight : 222 };
        l.presetsBox = { l.chainCardBox.getX() + 352, 481, l.chainCardBox.getWidth() - 360, 34 };
        l.presetsCaptionBox = { l.chainCardBox.getX() + 364, 484, 210, 28 };

        //==============================================================================
        const auto h = l.headerBox;
        l.keyCombo = { 358, 44, 64, 28 };
        l.semitoneDown = { 426, 44, 30, 28 };
        l.semitoneUp = { 458, 44, 30, 28 };
        // Spans the combo and both semitone buttons: 488 - 358 = 130.
        l.keyCaptionWidth = l.semitoneUp.getRight() - l.keyCombo.getX();
        l.modeCombo = { 500, 44, 190, 28 };
        l.styleCombo = { 702, 44, 220, 28 };
        l.timeSigCombo = { 934, 44, mode.standalone ? 86 : 130, 28 };
        l.doubleLength = { l.timeSigCombo.getRight() + 10, 44, 36, 28 };
        l.halveLength = { l.timeSigCombo.getRight() + 48, 44, 36, 28 };
        l.lengthCaptionWidth = 118;
        l.creditLink = { h.getX() + 69, h.getY() + 36, 180, 18 };
        l.languageButton = { h.getX() + 256, h.getY() + 22, 60, 24 };
        l.helpButton = { h.getX() + h.getWidth() - 52, h.getY() + 14, 40, 40 };
        l.gearButton = { l.helpButton.getX() - 48, h.getY() + 14, 40, 40 };
        // The skin button and the advanced toggle line up against the gear in the standalone
        // program and against the help button otherwise, so they sit 48 further right in the
        // plug-ins: the skin button at 1518 instead of 1470.
        const int r = mode.standalone ? l.gearButton.getX() : l.helpButton.getX();
        l.skinButton = { r - 96, h.getY() + 14, 40, 40 };
        l.advancedToggle = { l.skinButton.getX() - 218, h.getY() + 21, 196, 26 };

        //==============================================================================
        const auto m = l.mainCardBox;
        l.tabs = layoutTabs (mode.advanced);
        l.views = { m.getX() + 10, m.getY() + 44, m.getWidth() - 20, m.getHeight() - 52 };
        l.keyHint = { l.tabs.tabsEndX + 8, m.getY() + 7, 230, 30 };
        l.instrumentButton = { m.getRight() - 182, m.getY() + 9, 170, 26 };
        // Both buttons share one slot, so showing them together would make them overlap.
        l.scoreExportButton = l.instrumentButton;

        // The score-mode button starts where the tabs end, so that it never covers the score tab itself.
        const R scoreMode { m.getRight() - 312, m.getY() + 9, 124, 26 };
        // withLeft keeps the right edge at 966 and narrows the button. In advanced mode the tabs
        // end at 856, so it starts there instead of at 842 and is 110 wide instead of 124.
        l.scoreModeButton = scoreMode.withLeft (juce::jmax (scoreMode.getX(), l.tabs.tabsEndX));

        //==============================================================================
        if (mode.standalone)
        {
            // In simple mode the file button starts at 284, the same place as the pause button;
            // advanced mode moves the rest of the row right by 98 to leave room for both.
            const int c = mode.advanced ? 382 : 284;
            l.playButton = { 14, 436, 104, 32 };
            l.randomButton = { 126, 436, 150, 32 };
            l.pauseButton = { 284, 436, 90, 32 };
            l.fileButton = { c, 436, 84, 32 };
            l.midiOutButton = { c + 92, 436, 140, 32 };
            l.tempoSlider = { c + 240, 436, 160, 32 };
            l.recordButton = { c + 408, 436, 104, 32 };
            l.clearButton = { c + 520, 436, 84, 32 };
            // The width absorbs the shift of c, so the right edge stays at 1154, level with the
            // cards: 160 wide in advanced mode, 258 in simple mode.
            l.dragButton = { c + 612, 436, 542 - c, 32 };
        }
        else
        {
            l.playButton = { 14, 436, 130, 32 };
            l.randomButton = { 154, 436, 160, 32 };
            l.pauseButton = { 324, 436, 110, 32 };
            // The caption width is rounded up so that the text is not cut, then 51 is added, up to
            // a total of 200.
            const int w = juce::jmin (200, (int) std::ceil (mode.dawCaptionWidth) + 51);
            l.syncToggle = { 450, 436, w, 32 };
            l.dawMenuButton = { 450 + w, 440, 26, 24 };
            l.dragButton = { 924, 436, 230, 32 };
            l.midiOutButton = { 766, 436, 150, 32 };
            l.clearButton = { l.midiOutButton.getX() - 108, 436, 100, 32 };
            // Needs a gap of 4 before the clear button at 658. A caption 127 wide gives a toggle
            // of 178 and a menu button ending at 654, which fits; 130 gives 657, which does not.
            l.dawMenuFits = l.dawMenuButton.getRight() <= l.clearButton.getX() - 4;
        }

        //==============================================================================
        const auto c = l.chainCardBox;
        l.undoButton = { 140, 485, 30, 26 };
        l.redoButton = { 172, 485, 30, 26 };
        l.sectionButtons = { R { 270, 485, 28, 26 }, R { 300, 485, 28, 26 }, R { 330, 485, 28, 26 } };
        l.libraryButton = { c.getX() + 580, 484, 228, 28 };
        l.previousButton = { c.getX() + 810, 484, 30, 28 };
        l.nextButton = { c.getX() + 842, 484, 30, 28 };
        l.saveAsNewButton = { l.presetsBox.getRight() - 102, 484, 96, 28 };
        l.savePresetButton = { l.saveAsNewButton.getX() - 146, 484, 140, 28 };
        l.progressionView = { c.getX() + 6, c.getY() + 38, c.getWidth() - 12, 94 };

        //==============================================================================
        const auto k = l.keyboardCardBox;
        l.melodyCombo = { 30, 678, 220, 28 };
        l.voiceLeadToggle = { 280, 664, 190, 22 };
        l.chordsOnToggle = { 280, 686, 190, 22 };
        l.voicingCombo = { 494, 678, 180, 28 };
        l.underMelodyToggle = { 690, 680, 206, 24 };

        // The standalone program puts these two toggles in the rows of the other controls, ending
        // 12 short of the card's edge; the plug-ins put them side by side in the card's top strip.
        if (mode.standalone)
        {
            l.whiteChordsToggle = { 906, 664, k.getRight() - 918, 22 };
            l.whiteChordsAddToggle = { 924, 686, k.getRight() - 936, 22 };
        }
        else
        {
            l.whiteChordsToggle = { k.getX() + 260, k.getY() + 8, 250, 26 };
            l.whiteChordsAddToggle = { l.whiteChordsToggle.getRight() + 8, k.getY() + 8, 220, 26 };
        }

        l.keyboardView = { k.getX() + 12, k.getY() + 92, k.getWidth() - 24, 105 };

        //==============================================================================
        const int f = spareShare (mode, l.canvasHeight);
        l.spare = f;

        // Only unfolded cards take the share. Advanced with nothing folded gives 368, 164 and 206,
        // and the last card then ends at 848, level with the keyboard card.
        const auto cardHeight = [&] (int bit, int base) { return (mode.folded & bit) != 0 ? foldedHeight : base + f; };
        const int soundHeight = cardHeight (foldSound, soundBase (mode.advanced));
        const int drumsHeight = cardHeight (foldDrums, drumsBase);
        const int melodyHeight = cardHeight (foldMelody, melodyBase (mode.advanced));

        l.soundCardBox = { 1166, 90, 500, soundHeight };
        l.drumsCardBox = { 1166, l.soundCardBox.getBottom() + 10, 500, drumsHeight };
        l.melodyCardBox = { 1166, l.drumsCardBox.getBottom() + 10, 500, melodyHeight };

        // Half the share goes above a card's controls, which keeps them centred in the taller
        // card. Controls in a card's top strip are placed from the card itself and do not move.
        const auto shiftOf = [&] (int bit) { return (mode.folded & bit) != 0 ? 0 : f / 2; };

        const auto s = l.soundCardBox;
        int y = s.getY() + shiftOf (foldSound);
        l.windowButton = { 1576, 98, 74, 24 };
        // The host button keeps its width of 290 and moves left to make room for the window button
        // when a plug-in is loaded.
        const int hostRight = mode.pluginLoaded ? l.windowButton.getX() - 6 : s.getRight() - 16;
        l.synthHostButton = { hostRight - 290, s.getY() + 8, 290, 24 };
        l.chordSoundCombo = { 1182, y + 58, 226, 28 };
        l.melodySoundCombo = { 1424, y + 58, 226, 28 };
        l.bassSoundCombo = { 1182, y + 112, 226, 28 };
        l.bassStyleCombo = { 1424, y + 112, 226, 28 };
        l.velocitySlider = { 1182, y + 164, 226, 26 };
        l.bassVelocitySlider = { 1424, y + 164, 226, 26 };
        l.melodyVolumeSlider = { 1182, y + 214, 226, 26 };
        l.reverbSlider = { 1424, y + 214, 226, 26 };
        // The rows at y + 264 and y + 314 end 290 and 340 below y: the advanced base of 352 holds
        // them, the simple base of 252 does not.
        l.swingSlider = { 1182, y + 264, 226, 26 };
        l.humanizeSlider = { 1424, y + 264, 226, 26 };
        l.humanizeVelSlider = { 1182, y + 314, 226, 26 };

        const auto d = l.drumsCardBox;
        y = d.getY() + shiftOf (foldDrums);
        l.drumsOnToggle = { d.getX() + 150, d.getY() + 7, 220, 26 };
        l.drumKitCombo = { 1182, y + 58, 226, 28 };
        l.drumStyleCombo = { 1424, y + 58, 226, 28 };
        l.drumComplexitySlider = { 1182, y + 108, 226, 26 };
        l.drumVolumeSlider = { 1424, y + 108, 226, 26 };

        const auto a = l.melodyCardBox;
        y = a.getY() + shiftOf (foldMelody);
        l.autoMelodyToggle = { a.getX() + 176, a.getY() + 7, 308, 26 };

        // In simple mode the rhythm combo and the intensity slider start at the same point, so
        // only one of them can show at a time. The bar lock strip ends 176 below y, past the
        // simple base of 142.
        if (mode.advanced)
        {
            l.melRhythmCombo = { 1182, y + 58, 226, 28 };
            l.newMelodyButton = { 1424, y + 57, 226, 30 };
            l.melIntensitySlider = { 1182, y + 108, 226, 26 };
            l.melComplexitySlider = { 1424, y + 108, 226, 26 };
            l.barLockStrip = { 1182, y + 148, 468, 28 };
        }
        else
        {
            l.melRhythmCombo = { 1182, y + 58, 226, 28 };
            l.newMelodyButton = { 1182, y + 98, 226, 30 };
            l.melIntensitySlider = { 1182, y + 58, 226, 26 };
            l.melComplexitySlider = { 1424, y + 58, 226, 26 };
            l.barLockStrip = { 1182, y + 148, 468, 28 };
        }

        return l;
    }

    juce::Rectangle<int> foldHeader (juce::Rectangle<int> cardBox) noexcept
    {
        if (cardBox.isEmpty())
            return {};

        // As tall as a folded card, so the same click area folds a card and opens it again.
        return { cardBox.getX(), cardBox.getY(), 300, 40 };
    }

    int foldBitAt (const Layout& layout, juce::Point<int> point) noexcept
    {
        const std::pair<juce::Rectangle<int>, int> cards[] = { { layout.soundCardBox, foldSound },
                                                                { layout.drumsCardBox, foldDrums },
                                                                { layout.melodyCardBox, foldMelody },
                                                                { layout.keyboardCardBox, foldKeyboard } };
        for (const auto& [box, bit] : cards)
            if (foldHeader (box).contains (point))
                return bit;

        return 0;
    }

    juce::Rectangle<int> guideTarget (const Layout& l, int step) noexcept
    {
        switch (step)
        {
            case 1:
                // The area runs from the key combo to the style combo with a margin of 6 on either
                // side: x 352, width 576.
                return { l.keyCombo.getX() - 6, l.headerBox.getY() + 6, l.styleCombo.getRight() - l.keyCombo.getX() + 12,
                         l.headerBox.getHeight() - 12 };
            case 2: return l.mainCardBox;
            case 3: return l.chainCardBox;
            case 4:
                return { l.presetsCaptionBox.getX() - 6, l.chainCardBox.getY() + 2,
                         l.saveAsNewButton.getRight() - l.presetsCaptionBox.getX() + 12, 36 };
            case 5:
                if (l.soundCardBox.isEmpty())
                    return l.melodyCardBox;
                if (l.melodyCardBox.isEmpty())
                    return l.soundCardBox;
                // The union also covers the drums card, which lies between the two.
                return l.soundCardBox.getUnion (l.melodyCardBox);
            case 6: return l.keyboardCardBox;
            case 7: return l.advancedToggle;
            case 8: return l.playButton;
            default: return {};
        }
    }

    bool isOnLogo (const Layout& layout, juce::Point<int> point) noexcept
    {
        const auto h = layout.headerBox;
        // Left and top edges count, right and bottom do not: x 22 to 241, y 20 to 71.
        return point.x >= h.getX() + 8 && point.x < h.getX() + 228 && point.y >= h.getY() + 8 && point.y < h.getY() + 60;
    }
}
