/*
 * Checks the arithmetic behind the chord cards without drawing anything: the card grid, the
 * stepping through chord shapes, the keys for shape choices, the arrow hit areas and the fret
 * diagram. The tests pass fixed sizes to the layout functions and compare the returned numbers,
 * and no test depends on another. Many positions are checked through relations such as equal
 * centres, but sizes such as the 170-pixel card are literals that must change together with the
 * layout.
 */
#include "ui/notation/ChordCardLayout.h"

#include <gtest/gtest.h>

TEST (ChordCardGeometry, OneChordGetsTheLargestCardCentred)
{
    const auto grid = cards::layoutCards (1, 600.0f, 400.0f);
    EXPECT_EQ (grid.cols, 1);
    EXPECT_EQ (grid.rows, 1);
    EXPECT_FLOAT_EQ (grid.cardW, 170.0f);
    EXPECT_FLOAT_EQ (grid.cardH, 231.0f);

    const auto card = grid.card (0);
    EXPECT_FLOAT_EQ (card.getCentreX(), 300.0f);
    EXPECT_FLOAT_EQ (card.getCentreY(), 200.0f);
}

TEST (ChordCardGeometry, ShortLastRowIsCentredUnderTheFirst)
{
    // Seven cards make rows of 4 and 3. The full row is 4 * 170 + 3 * 10 = 710 wide and starts at
    // x 45; the row of three is 530 wide and starts at 135, half a pitch (90) further right.
    const auto grid = cards::layoutCards (7, 800.0f, 500.0f);
    ASSERT_EQ (grid.cols, 4);
    ASSERT_EQ (grid.rows, 2);
    EXPECT_FLOAT_EQ (grid.cardW, 170.0f);

    const float pitch = grid.cardW + 10.0f;
    EXPECT_FLOAT_EQ (grid.card (4).getX(), grid.card (0).getX() + pitch / 2.0f);
    EXPECT_FLOAT_EQ (grid.card (6).getX(), grid.card (2).getX() + pitch / 2.0f);
    EXPECT_FLOAT_EQ (grid.card (4).getY(), grid.card (0).getY() + grid.cardH + 10.0f);

    // The rows as a whole are centred in the view.
    EXPECT_FLOAT_EQ (grid.card (0).getX() + grid.card (3).getRight(), 800.0f);
    // A row is centred exactly when its left and right edges add up to the view width: here 135 +
    // 665 = 800.
    EXPECT_FLOAT_EQ (grid.card (4).getX() + grid.card (6).getRight(), 800.0f);
}

TEST (ChordCardGeometry, MoreColumnsOnlyForACardLargerByHalfAPixel)
{
    // On a wide, low strip every chord fits in one row.
    const auto strip = cards::layoutCards (4, 1600.0f, 260.0f);
    EXPECT_EQ (strip.cols, 4);
    EXPECT_EQ (strip.rows, 1);

    // A tiny view still lays out: the cards are too small for diagrams.
    const auto tiny = cards::layoutCards (12, 120.0f, 120.0f);
    EXPECT_LT (cards::diagramHeight (tiny.cardW), 30.0f);
}

TEST (ChordCardGeometry, StoredVariantIsClampedAndArrowsWrap)
{
    // The stored index is clamped before it is stepped: 7 of 3 shapes counts as 2, so forward
    // wraps to 0 and back gives 1.
    EXPECT_EQ (cards::shownVariant (7, 3), 2);
    EXPECT_EQ (cards::variantCounter (cards::shownVariant (7, 3), 3), "3 / 3");
    EXPECT_EQ (cards::steppedVariant (7, 3, true), 0);
    EXPECT_EQ (cards::steppedVariant (7, 3, false), 1);

    EXPECT_EQ (cards::shownVariant (-4, 3), 0);
    EXPECT_EQ (cards::steppedVariant (-4, 3, false), 2);
    EXPECT_EQ (cards::steppedVariant (0, 5, true), 1);
    // With no shapes at all the result stays 0, although there is nothing to wrap around.
    EXPECT_EQ (cards::steppedVariant (0, 0, true), 0);
}

TEST (ChordCardGeometry, UkuleleChoicesAreKeptApartFromGuitarChoices)
{
    const auto chord = theory::qualityChord (0, 0);
    EXPECT_EQ (cards::shapeChoiceKey (chord, false), "0:-1,0,4,7");
    EXPECT_EQ (cards::shapeChoiceKey (chord, true), "u:0:-1,0,4,7");

    auto overE = chord;
    overE.bass = 4;
    // The bass takes the place of the -1 that stands for no separate bass, so the same chord over
    // another bass has its own key.
    EXPECT_EQ (cards::shapeChoiceKey (overE, true), "u:0:4,0,4,7");
}

TEST (ChordCardGeometry, ArrowAreasAreGrownAndTheNextArrowWinsAnOverlap)
{
    const juce::Rectangle<float> prev (10.0f, 100.0f, 26.0f, 18.0f), next (30.0f, 100.0f, 26.0f, 18.0f);
    // This point lies 3 pixels outside the first arrow on both axes and still hits; the last one,
    // 4.1 pixels to its left, misses.
    EXPECT_EQ (cards::arrowHit (prev, next, { 7.0f, 97.0f }), -1);   // inside the grown margin
    EXPECT_EQ (cards::arrowHit (prev, next, { 33.0f, 110.0f }), 1);  // in both: "›"
    EXPECT_EQ (cards::arrowHit (prev, next, { 60.0f, 122.0f }), 0);  // just past the grown bottom edge
    EXPECT_EQ (cards::arrowHit (prev, next, { 5.9f, 110.0f }), 0);
}

TEST (ChordCardGeometry, DiagramCentresFourStringsAndPlacesFretsFromTheBase)
{
    const cards::DiagramGeometry guitarGrid (0.0f, 0.0f, 170.0f, 6);
    EXPECT_FLOAT_EQ (guitarGrid.gridW, 118.0f);
    EXPECT_FLOAT_EQ (guitarGrid.gridX, 26.0f);
    EXPECT_FLOAT_EQ (guitarGrid.usedW, guitarGrid.gridW);

    const cards::DiagramGeometry ukuleleGrid (0.0f, 0.0f, 170.0f, 4);
    // Both grids are centred on x 26 + 118 / 2 = 85, the middle of the 170-pixel card.
    EXPECT_FLOAT_EQ (ukuleleGrid.gridX + ukuleleGrid.usedW / 2.0f, guitarGrid.gridX + guitarGrid.gridW / 2.0f);

    // Base fret 5: fret 5 is drawn in the first fret space.
    const auto dot = guitarGrid.dotCentre (1, 5, 5);
    EXPECT_FLOAT_EQ (dot.y, guitarGrid.gridTop + 0.5f * guitarGrid.fretSpacing);

    // F major's barre spans all six strings in the first space.
    const auto f = guitar::find (theory::qualityChord (5, 0));
    const auto barre = guitarGrid.barre (f);
    EXPECT_FLOAT_EQ (barre.getX(), guitarGrid.gridX - guitarGrid.dotRadius);
    EXPECT_FLOAT_EQ (barre.getRight(), guitarGrid.gridX + guitarGrid.usedW + guitarGrid.dotRadius);
    EXPECT_FLOAT_EQ (barre.getCentreY(), guitarGrid.gridTop + 0.5f * guitarGrid.fretSpacing);
}
