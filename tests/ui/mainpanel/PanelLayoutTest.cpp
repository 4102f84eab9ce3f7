/*
 * Pins down the pixel geometry of the main panel. computeLayout turns a Mode (advanced or basic,
 * standalone or plug-in, fold mask, caption widths) into a set of rectangles without building a
 * component, and small helpers answer questions about tabs, fold headers, the logo and guide
 * targets from that result. The expected numbers depend on one another: a changed card height or
 * gap moves the canvas height, the share given to the right column and the controls inside its
 * cards.
 */
#include <ui/mainpanel/PanelLayout.h>

#include <gtest/gtest.h>

using namespace panellayout;
using R = juce::Rectangle<int>;

namespace
{
    // One row of the table: the mode and fold mask going in, the canvas height, the share per open
    // card and four card boxes coming out.
    struct ColumnCase
    {
        bool advanced;
        int folded;
        int canvasHeight;
        int spare;
        R sound, drums, melody, keyboard;
    };

    // Advanced and basic mode over the fold masks 0, 7, 8 and 15; the spare height is shared among the unfolded
    // right-column cards, the remainder of the division left below the column.
    const ColumnCase columnCases[] = {
        { true, 0, 860, 16, { 1166, 90, 500, 368 }, { 1166, 468, 500, 164 }, { 1166, 642, 500, 206 }, { 14, 626, 1140, 222 } },
        { true, 7, 860, 0, { 1166, 90, 500, 40 }, { 1166, 140, 500, 40 }, { 1166, 190, 500, 40 }, { 14, 626, 1140, 222 } },
        { true, 8, 812, 0, { 1166, 90, 500, 352 }, { 1166, 452, 500, 148 }, { 1166, 610, 500, 190 }, { 14, 626, 1140, 40 } },
        { true, 15, 678, 0, { 1166, 90, 500, 40 }, { 1166, 140, 500, 40 }, { 1166, 190, 500, 40 }, { 14, 626, 1140, 40 } },
        { false, 0, 860, 65, { 1166, 90, 500, 317 }, { 1166, 417, 500, 213 }, { 1166, 640, 500, 207 }, { 14, 626, 1140, 222 } },
        { false, 7, 860, 0, { 1166, 90, 500, 40 }, { 1166, 140, 500, 40 }, { 1166, 190, 500, 40 }, { 14, 626, 1140, 222 } },
        { false, 8, 678, 4, { 1166, 90, 500, 256 }, { 1166, 356, 500, 152 }, { 1166, 518, 500, 146 }, { 14, 626, 1140, 40 } },
        { false, 15, 678, 0, { 1166, 90, 500, 40 }, { 1166, 140, 500, 40 }, { 1166, 190, 500, 40 }, { 14, 626, 1140, 40 } },
    };
}

TEST (PanelLayout, CanvasHeightAndCardsFollowModeAndFolding)
{
    // Standalone and plug-in share the same table, as the deliverable must not influence the
    // cards.
    for (const bool standalone : { false, true })
    {
        for (const auto& c : columnCases)
        {
            SCOPED_TRACE (juce::String (c.advanced ? "advanced" : "basic") + " folded " + juce::String (c.folded)
                          + (standalone ? " standalone" : " plug-in"));
            Mode mode;
            mode.advanced = c.advanced;
            mode.standalone = standalone;
            mode.folded = c.folded;
            const auto l = computeLayout (mode);

            EXPECT_EQ (l.canvasHeight, c.canvasHeight);
            EXPECT_EQ (l.spare, c.spare);
            EXPECT_EQ (l.soundCardBox, c.sound);
            EXPECT_EQ (l.drumsCardBox, c.drums);
            EXPECT_EQ (l.melodyCardBox, c.melody);
            EXPECT_EQ (l.keyboardCardBox, c.keyboard);
            // These boxes stay put in each mode and fold state; the folding moves the right column
            // and the keyboard card's lower edge.
            EXPECT_EQ (l.headerBox, R (14, 12, 1652, 68));
            EXPECT_EQ (l.mainCardBox, R (14, 90, 1140, 336));
            EXPECT_EQ (l.chainCardBox, R (14, 478, 1140, 138));
            EXPECT_EQ (l.presetsBox, R (366, 481, 780, 34));
            EXPECT_EQ (l.presetsCaptionBox, R (378, 484, 210, 28));

            // With the share, the column ends 12 px above the canvas bottom less the division's remainder.
            if (c.spare > 0)
            {
                // The gap is 0, 1 and 2 px for the shares 16, 65 and 4. Rows without a share are
                // skipped, because a folded column may end far above the bottom.
                EXPECT_GE (l.canvasHeight - 12 - l.melodyCardBox.getBottom(), 0);
            }
        }
    }
}

TEST (PanelLayout, NaturalHeightsWithThePaperBackdrop)
{
    Mode mode;
    mode.advanced = false;
    // The same mode would otherwise hand out 65 px per card. Without the share the column ends at
    // 90 + 252 + 10 + 148 + 10 + 142 = 652.
    mode.keepNaturalHeights = true;
    const auto l = computeLayout (mode);
    EXPECT_EQ (l.spare, 0);
    EXPECT_EQ (l.soundCardBox, R (1166, 90, 500, 252));
    EXPECT_EQ (l.melodyCardBox.getBottom(), 652);
}

TEST (PanelLayout, CardControlsMoveByHalfTheShare)
{
    Mode mode;
    mode.advanced = true;
    const auto l = computeLayout (mode);   // share 16: controls 8 px lower
    // The first row of controls sits 58 px below the card's top, plus half the share: 90 + 58 + 8
    // = 156. The drum card gives 468 + 66 = 534 in the same way.
    EXPECT_EQ (l.chordSoundCombo, R (1182, 156, 226, 28));
    EXPECT_EQ (l.melodySoundCombo, R (1424, 156, 226, 28));
    EXPECT_EQ (l.humanizeVelSlider, R (1182, 412, 226, 26));
    EXPECT_EQ (l.drumKitCombo, R (1182, 534, 226, 28));
    EXPECT_EQ (l.drumsOnToggle, R (1316, 475, 220, 26));      // the title row does not move
    EXPECT_EQ (l.autoMelodyToggle, R (1342, 649, 308, 26));
    EXPECT_EQ (l.melRhythmCombo, R (1182, 708, 226, 28));
    EXPECT_EQ (l.newMelodyButton, R (1424, 707, 226, 30));
    EXPECT_EQ (l.barLockStrip, R (1182, 798, 468, 28));
    EXPECT_EQ (l.synthHostButton, R (1360, 98, 290, 24));

    mode.pluginLoaded = true;
    // A loaded plug-in shifts the button 80 px to the left at the same width, leaving room at its
    // right.
    EXPECT_EQ (computeLayout (mode).synthHostButton, R (1280, 98, 290, 24));

    mode.advanced = false;
    mode.folded = foldSound | foldDrums;   // share (860 - 50 - 40 - 142 - 112) = 516 for the one open card
    const auto basic = computeLayout (mode);
    EXPECT_EQ (basic.spare, 516);
    // The open card takes the whole share, 142 + 516 = 658 px, and its controls move down by half
    // of it, 258.
    EXPECT_EQ (basic.melodyCardBox, R (1166, 190, 500, 658));
    EXPECT_EQ (basic.newMelodyButton, R (1182, 190 + 258 + 98, 226, 30));
    EXPECT_EQ (basic.melIntensitySlider, R (1182, 190 + 258 + 58, 226, 26));
}

TEST (PanelLayout, TabsTakeNoRoomWhenHidden)
{
    const auto advanced = layoutTabs (true);
    // The last entry, tab 6, stands at x 168, between tabs 0 and 1: the index is the tab's
    // identity and not its place in the row.
    const int advancedX[] = { 24, 302, 426, 540, 658, 772, 168 };
    for (int i = 0; i < numTabs; ++i)
    {
        EXPECT_EQ (advanced.bounds[(size_t) i].getX(), advancedX[i]) << i;
        EXPECT_EQ (advanced.bounds[(size_t) i].getY(), 97);
        EXPECT_TRUE (advanced.visible[(size_t) i]);
    }
    EXPECT_EQ (advanced.tabsEndX, 856);

    const auto basic = layoutTabs (false);
    // Without tabs 1 to 3, tabs 4 and 5 and the end of the row move 342 px left (658 to 316, 856
    // to 514), while tabs 0 and 6 stay.
    EXPECT_EQ (basic.bounds[0].getX(), 24);
    EXPECT_EQ (basic.bounds[6].getX(), 168);
    EXPECT_EQ (basic.bounds[4].getX(), 316);
    EXPECT_EQ (basic.bounds[5].getX(), 430);
    EXPECT_EQ (basic.tabsEndX, 514);
    EXPECT_FALSE (basic.visible[1] || basic.visible[2] || basic.visible[3]);
}

TEST (PanelLayout, HeaderAndMainCardRectangles)
{
    Mode plugin;
    plugin.advanced = true;
    auto l = computeLayout (plugin);
    EXPECT_EQ (l.keyCombo, R (358, 44, 64, 28));
    EXPECT_EQ (l.keyCaptionWidth, 130);
    EXPECT_EQ (l.timeSigCombo, R (934, 44, 130, 28));
    EXPECT_EQ (l.doubleLength, R (1074, 44, 36, 28));
    EXPECT_EQ (l.halveLength, R (1112, 44, 36, 28));
    EXPECT_EQ (l.creditLink, R (83, 48, 180, 18));
    EXPECT_EQ (l.languageButton, R (270, 34, 60, 24));
    EXPECT_EQ (l.helpButton, R (1614, 26, 40, 40));
    EXPECT_EQ (l.skinButton, R (1518, 26, 40, 40));
    EXPECT_EQ (l.advancedToggle, R (1300, 33, 196, 26));
    EXPECT_EQ (l.views, R (24, 134, 1120, 284));
    EXPECT_EQ (l.keyHint, R (864, 97, 230, 30));
    EXPECT_EQ (l.instrumentButton, R (972, 99, 170, 26));
    // Moved to start where the tabs end (it would cover the score tab by 10 px), keeping its right edge.
    EXPECT_EQ (l.scoreModeButton, R (856, 99, 110, 26));

    Mode standalone = plugin;
    standalone.standalone = true;
    standalone.advanced = false;
    l = computeLayout (standalone);
    EXPECT_EQ (l.timeSigCombo, R (934, 44, 86, 28));
    // The gear takes a place at the right of the header, so the skin button and the advanced
    // toggle go 48 px left of their plug-in positions (1518 to 1470, 1300 to 1252).
    EXPECT_EQ (l.gearButton, R (1566, 26, 40, 40));
    EXPECT_EQ (l.skinButton, R (1470, 26, 40, 40));
    EXPECT_EQ (l.advancedToggle, R (1252, 33, 196, 26));
    // Basic mode's tabs end at 514, well clear of the button, so it has its full 124 px. The right
    // edge is 966 in both modes: 842 + 124 and 856 + 110.
    EXPECT_EQ (l.scoreModeButton, R (842, 99, 124, 26));
}

TEST (PanelLayout, ControlRowOfEachDeliverable)
{
    // An empty rectangle means that this deliverable has no place for the control in its row.
    struct Case
    {
        bool standalone, advanced;
        R play, random, pause, file, midiOut, tempo, record, clear, drag;
    };
    // Standalone controls follow each other with 8 px between them. In basic mode the file button
    // starts at 284, where pause also has its rectangle; what follows moves 98 px left, and the
    // drag button grows by the same 98 px.
    const Case cases[] = {
        { true, true, { 14, 436, 104, 32 }, { 126, 436, 150, 32 }, { 284, 436, 90, 32 }, { 382, 436, 84, 32 },
          { 474, 436, 140, 32 }, { 622, 436, 160, 32 }, { 790, 436, 104, 32 }, { 902, 436, 84, 32 }, { 994, 436, 160, 32 } },
        { true, false, { 14, 436, 104, 32 }, { 126, 436, 150, 32 }, { 284, 436, 90, 32 }, { 284, 436, 84, 32 },
          { 376, 436, 140, 32 }, { 524, 436, 160, 32 }, { 692, 436, 104, 32 }, { 804, 436, 84, 32 }, { 896, 436, 258, 32 } },
        { false, true, { 14, 436, 130, 32 }, { 154, 436, 160, 32 }, { 324, 436, 110, 32 }, {}, { 766, 436, 150, 32 }, {},
          {}, { 658, 436, 100, 32 }, { 924, 436, 230, 32 } },
    };

    for (const auto& c : cases)
    {
        Mode mode;
        mode.standalone = c.standalone;
        mode.advanced = c.advanced;
        const auto l = computeLayout (mode);
        SCOPED_TRACE (juce::String (c.standalone ? "standalone" : "plug-in") + (c.advanced ? " advanced" : " basic"));
        EXPECT_EQ (l.playButton, c.play);
        EXPECT_EQ (l.randomButton, c.random);
        EXPECT_EQ (l.pauseButton, c.pause);
        EXPECT_EQ (l.fileButton, c.file);
        EXPECT_EQ (l.midiOutButton, c.midiOut);
        EXPECT_EQ (l.tempoSlider, c.tempo);
        EXPECT_EQ (l.recordButton, c.record);
        EXPECT_EQ (l.clearButton, c.clear);
        EXPECT_EQ (l.dragButton, c.drag);
        // The drag button fills what is left, up to the main card's right edge at 14 + 1140.
        EXPECT_EQ (l.dragButton.getRight(), 1154);
    }
}

TEST (PanelLayout, DawMenuShowsOnlyWhenItFitsBeforeClear)
{
    Mode mode;
    mode.advanced = true;
    mode.dawCaptionWidth = 120.2f;   // 121 + 51 = 172: "▾" ends at 648, 4 px before "Очистить" at 658 ... fits
    auto l = computeLayout (mode);
    EXPECT_EQ (l.syncToggle, R (450, 436, 172, 32));
    EXPECT_EQ (l.dawMenuButton, R (622, 440, 26, 24));
    EXPECT_TRUE (l.dawMenuFits);

    mode.dawCaptionWidth = 400.0f;   // capped at 200: "▾" would end at 676
    l = computeLayout (mode);
    // The text would ask for 400 + 51 px. The cap holds the toggle at 200, yet the menu's end at
    // 676 lies past the clear button's left edge at 658, so the flag turns false.
    EXPECT_EQ (l.syncToggle.getWidth(), 200);
    EXPECT_FALSE (l.dawMenuFits);
}

TEST (PanelLayout, ChainAndKeyboardCards)
{
    Mode mode;
    auto l = computeLayout (mode);
    EXPECT_EQ (l.libraryButton, R (594, 484, 228, 28));
    EXPECT_EQ (l.previousButton, R (824, 484, 30, 28));
    EXPECT_EQ (l.nextButton, R (856, 484, 30, 28));
    EXPECT_EQ (l.saveAsNewButton, R (1044, 484, 96, 28));
    EXPECT_EQ (l.savePresetButton, R (898, 484, 140, 28));
    EXPECT_EQ (l.progressionView, R (20, 516, 1128, 94));
    EXPECT_EQ (l.sectionButtons[2], R (330, 485, 28, 26));
    EXPECT_EQ (l.keyboardView, R (26, 718, 1116, 105));
    EXPECT_EQ (l.whiteChordsToggle, R (274, 634, 250, 26));
    EXPECT_EQ (l.whiteChordsAddToggle, R (532, 634, 220, 26));

    mode.standalone = true;
    l = computeLayout (mode);
    // The plug-in has the two toggles side by side; standalone stacks them 22 px apart, both
    // ending at x 1142.
    EXPECT_EQ (l.whiteChordsToggle, R (906, 664, 236, 22));
    EXPECT_EQ (l.whiteChordsAddToggle, R (924, 686, 218, 22));
}

TEST (PanelLayout, FoldHeadersAndLogo)
{
    Mode mode;
    mode.folded = foldDrums;
    const auto l = computeLayout (mode);
    EXPECT_EQ (foldBitAt (l, { 1170, 95 }), foldSound);
    // A fold header is 300 by 40 px from the card's corner, right and bottom edges excluded:
    // offset 299, 39 still hits and 300 misses. Drums are folded here, so a folded card can be
    // opened again by the same area.
    EXPECT_EQ (foldBitAt (l, { l.drumsCardBox.getX() + 299, l.drumsCardBox.getY() + 39 }), foldDrums);
    EXPECT_EQ (foldBitAt (l, { l.drumsCardBox.getX() + 300, l.drumsCardBox.getY() + 5 }), 0);
    EXPECT_EQ (foldBitAt (l, { 20, 630 }), foldKeyboard);
    EXPECT_EQ (foldBitAt (l, { 20, 480 }), 0);   // the chain card does not fold
    EXPECT_TRUE (isOnLogo (l, { 22, 20 }));
    EXPECT_FALSE (isOnLogo (l, { 242, 20 }));
    // A card without a box must not offer a header to click.
    EXPECT_TRUE (foldHeader ({}).isEmpty());
}

TEST (PanelLayout, GuideTargetsFollowTheLayout)
{
    Mode mode;
    mode.advanced = true;
    auto l = computeLayout (mode);
    // Steps 0 and 9 point at nothing, and callers have to cope with an empty rectangle.
    EXPECT_TRUE (guideTarget (l, 0).isEmpty());
    EXPECT_EQ (guideTarget (l, 1), R (352, 18, 576, 56));
    EXPECT_EQ (guideTarget (l, 4), R (372, 480, 774, 36));
    EXPECT_EQ (guideTarget (l, 5), R (1166, 90, 500, 758));
    EXPECT_EQ (guideTarget (l, 8), l.playButton);
    EXPECT_TRUE (guideTarget (l, 9).isEmpty());

    mode.folded = foldSound | foldDrums | foldMelody;
    l = computeLayout (mode);
    // The target spans the column's cards as they stand: three folded ones and two gaps make 3 *
    // 40 + 2 * 10 = 140, against 758 when open.
    EXPECT_EQ (guideTarget (l, 5), R (1166, 90, 500, 140));
}
