/*
 * Draws a grid of chords built from the song's scale, seven degrees across and five chord types
 * down, and hands a chord to onAdd when its small plus is pressed. cellBounds gives a cell its
 * place and cellChord says whether it holds a chord in the current key. Hit testing and painting
 * use both, so an empty cell is drawn faint and cannot be hit. Presses outside the plus go on to
 * ChordSourceView.
 */
#include "PaletteView.h"

#include <engine/engine.h>
#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <algorithm>

namespace
{
    const char* const rowLabels[5] { "Sus2", "Трезвучия", "Sus4", "Септаккорды", "Нонаккорды" };
}

PaletteView::PaletteView (ChordPlayerProcessor& processorToUse) : ChordSourceView (processorToUse)
{
}

PaletteView::~PaletteView() = default;

// The first 92 pixels belong to the row labels, and a cell keeps 3 pixels free on each side. At
// 792 x 250 a column is 100 wide and a row 50 high, so degree 2 in row 1 lies at (295, 53) and
// measures 94 x 44. The limits stop negative sizes in a tiny view.
juce::Rectangle<int> PaletteView::cellBounds (int width, int height, int degree, int row) noexcept
{
    const auto cw = ((double) width - 92.0) / 7.0;
    const auto ch = (double) height / 5.0;
    return { juce::roundToInt (92.0 + degree * cw + 3.0), juce::roundToInt (row * ch + 3.0),
             juce::roundToInt (juce::jmax (cw - 6.0, 0.0)), juce::roundToInt (juce::jmax (ch - 6.0, 0.0)) };
}

// The square ends 6 pixels short of the cell's right edge: for a cell ending at 389 it starts at
// 365.
juce::Rectangle<int> PaletteView::plusBounds (juce::Rectangle<int> cell) noexcept
{
    return { cell.getRight() - 24, cell.getY() + 7, 18, 18 };
}

// On false the caller's chord is left as it was, so it must not be read then.
bool PaletteView::cellChord (int key, int mode, int degree, int type, theory::Chord& chord) noexcept
{
    const auto stacked = theory::stackedChord (key, mode, degree, type);
    if (! theory::formsChordType (stacked, type))
        return false;
    chord = stacked;
    chord.quality = -1;
    chord.bass = -1;
    return true;
}

int PaletteView::keyRoot()  { return processor.currentKeyRoot(); }
int PaletteView::keyMode()  { return processor.currentKeyMode(); }

bool PaletteView::cellAt (juce::Point<int> position, int& degree, int& row)
{
    const auto key = keyRoot(), mode = keyMode();
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 7; ++i)
        {
            theory::Chord chord;
            // The position is tested first, so a chord is built just for the cell under the
            // pointer. Empty cells and the gaps between cells end in false.
            if (cellBounds (getWidth(), getHeight(), i, r).contains (position)
                && cellChord (key, mode, i, rowTypes[r], chord))
            {
                degree = i;
                row = r;
                return true;
            }
        }
    return false;
}

bool PaletteView::chordAt (juce::Point<int> position, theory::Slot& slot, juce::Rectangle<int>& area)
{
    int degree = 0, row = 0;
    if (! cellAt (position, degree, row))
        return false;

    // Starting from a default slot clears whatever the caller passed in. Degree and type are
    // stored rather than notes, so the chord depends on the key the slot is later read in.
    slot = theory::Slot {};
    slot.degree = degree;
    slot.type = rowTypes[row];
    area = cellBounds (getWidth(), getHeight(), degree, row);
    return true;
}

void PaletteView::mouseDown (const juce::MouseEvent& event)
{
    theory::Slot slot;
    juce::Rectangle<int> area;
    if (chordAt (event.getPosition(), slot, area) && plusBounds (area).contains (event.getPosition()))
    {
        // The plus acts on the press itself: the chord is auditioned, then passed to onAdd if one
        // is set, and the base handler is skipped.
        pressed = false;
        audition (slot);
        if (onAdd)
            onAdd (slot);
        return;
    }
    ChordSourceView::mouseDown (event);
}

void PaletteView::mouseDoubleClick (const juce::MouseEvent& event)
{
    theory::Slot slot;
    juce::Rectangle<int> area;
    if (chordAt (event.getPosition(), slot, area) && plusBounds (area).contains (event.getPosition()))
        return;   // each click of the double click has already added the chord
    ChordSourceView::mouseDoubleClick (event);
}

void PaletteView::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto key = keyRoot(), mode = keyMode();
    const auto width = getWidth(), height = getHeight();
    const auto ch = (double) height / 5.0;
    // Hints stay in the row of type 3 while a chord of that type sounds; otherwise they go to the
    // row of type 0.
    const auto hintType = soundingType == 3 ? 3 : 0;
    const auto& next = theory::nextDegrees (currentDegree);
    const auto raised = p.colourAt (2);
    // The strongest channel stands for the brightness of the palette colour: 200 / 255 = 0.78
    // picks the deeper amber, 60 / 255 = 0.24 the paler one.
    const auto brightest = std::max ({ raised.getRed(), raised.getGreen(), raised.getBlue() }) / 255.0f;
    const auto hintColour = juce::Colour (brightest > 0.6f ? 0xf2e0a000 : 0xf2f5c542);

    for (int r = 0; r < 5; ++r)
    {
        const auto type = rowTypes[r];
        g.setColour (p.textDim);
        g.setFont (makeUiFont (12.5f, false));
        // Squeezed a little before the ellipsis: "Септаккорды" at 12.5 px is a few pixels wider than the column.
        g.drawFittedText (localise (rowLabels[r]),
                          juce::Rectangle<int> (0, juce::roundToInt (r * ch + 3.0), 84, juce::roundToInt (juce::jmax (ch - 6.0, 0.0))),
                          juce::Justification::centredRight, 1, 0.8f);

        for (int i = 0; i < 7; ++i)
        {
            const auto cell = cellBounds (width, height, i, r);
            const auto cellF = cell.toFloat();
            theory::Chord chord;
            if (! cellChord (key, mode, i, type, chord))
            {
                g.setColour (p.colourAt (12).withAlpha ((juce::uint8) 0x59));
                g.fillRoundedRectangle (cellF, 7.0f);
                // A cell without a chord gets no hover state, plus or outline.
                continue;
            }

            const auto hovered = cell.contains (hoverPoint);
            drawChordTile (g, cellF, chord.intervals[1], chord.intervals[2], theory::chordSymbol (chord, key, mode),
                           theory::romanNumeral (chord, i), hovered, 16.0f);

            if (hovered)
            {
                const auto plus = plusBounds (cell);
                const auto inside = plus.contains (hoverPoint);
                g.setColour (inside ? p.accent : p.colourAt (12).withAlpha ((juce::uint8) 0xbf));
                g.fillEllipse (plus.toFloat());
                const auto centre = plus.toFloat().getCentre();
                g.setColour (inside ? p.onAccent : p.text);
                g.fillRect (juce::Rectangle<float> (9.0f, 1.8f).withCentre (centre));
                g.fillRect (juce::Rectangle<float> (1.8f, 9.0f).withCentre (centre));
            }

            // The sounding chord wins over the hint, so a cell gets one outline at most.
            if (i == soundingDegree && type == soundingType)
            {
                g.setColour (p.accent);
                g.drawRoundedRectangle (juce::Rectangle<float> (cellF.getX() + 1.0f, cellF.getY() + 1.0f,
                                                                juce::jmax (cellF.getWidth() - 2.0f, 0.0f),
                                                                juce::jmax (cellF.getHeight() - 2.0f, 0.0f)),
                                        6.0f, 2.5f);
            }
            else if (type == hintType && std::find (next.begin(), next.end(), i) != next.end())
            {
                g.setColour (hintColour);
                g.drawRoundedRectangle (juce::Rectangle<float> (cellF.getX() + 0.5f, cellF.getY() + 0.5f,
                                                                juce::jmax (cellF.getWidth() - 1.0f, 0.0f),
                                                                juce::jmax (cellF.getHeight() - 1.0f, 0.0f)),
                                        6.0f, 1.8f);
            }
        }
    }
}
