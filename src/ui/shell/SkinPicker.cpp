/*
 * Draws a full-window overlay for choosing a skin, editing six custom colours and setting the
 * window size, and turns clicks on it into callbacks. Painting and mouse handling both build a
 * fresh Geometry from the current component size and the number of previews, so what is drawn and
 * what can be hit come from the same rectangles. Miniatures are painted from the stored previews,
 * while the panel, frames and captions use the live skin::palette. Mouse movement only updates the
 * hover fields and repaints, and paint reads those fields to pick highlights.
 */
#include "SkinPicker.h"

#include "Painting.h"
#include "Skin.h"

#include <localisation/localisation.h>

#include <cmath>

namespace
{
    // Indexed by custom slot in the same order as the cases of slotColour, and that index is also
    // what onCustomColour receives. Reordering one list alone would put a caption on the wrong
    // colour.
    const char* const slotNames[] = { "Фон", "Карточки", "Поля", "Текст", "Акцент", "Подсказка" };

    juce::Colour slotColour (int slot)
    {
        // Reads the live palette at each paint, so the swatches show the skin in use at that
        // moment.
        const auto& p = skin::palette;
        switch (slot)
        {
            case 0:  return p.background;
            // Alpha is forced to 1 as for the panel background in paint, so the swatch shows the
            // same solid colour as the panel.
            case 1:  return p.surface.withAlpha (1.0f);
            case 2:  return p.control;
            case 3:  return p.text;
            case 4:  return p.accentBase;
            default: return p.accent2;
        }
    }
}

//==============================================================================
SkinPicker::Geometry::Geometry (int width, int height, int count)
    : rows ((count + 4) / 5), panelHeight (rows * 132 + 174), left (width / 2 - 454), top (height / 2 - panelHeight / 2),
      centreX (width / 2), tileCount (count)
{
}

// The height follows from the row count, which is rounded up: 16 tiles give (16 + 4) / 5 = 4 rows
// and 4 * 132 + 174 = 702. The width is fixed at 908, twice the 454 that left subtracts from the
// centre.
juce::Rectangle<int> SkinPicker::Geometry::panel() const      { return { left, top, 908, panelHeight }; }
juce::Rectangle<int> SkinPicker::Geometry::closeBox() const   { return { centreX + 392, top + 24, 30, 30 }; }

juce::Rectangle<int> SkinPicker::Geometry::tile (int index) const
{
    // Five columns of 156 with gaps of 16 fill 5 * 156 + 4 * 16 = 844, which leaves a margin of 32
    // on both sides of the 908 panel. Index tileCount is valid here too and gives the first free
    // cell, where the custom colours go.
    return { centreX - 422 + (index % 5) * 172, top + 78 + (index / 5) * 132, 156, 96 };
}

juce::Rectangle<int> SkinPicker::Geometry::customCaption() const
{
    // The custom colours continue the grid after the last tile and need two free columns in its
    // last row, so tileCount % 5 must be 1, 2 or 3. With 16 tiles the block starts at column 1 of
    // row 3 and covers columns 1 and 2.
    const auto cell = tile (tileCount);
    return { cell.getX(), cell.getY(), 300, 18 };
}

juce::Rectangle<int> SkinPicker::Geometry::customSlot (int slot) const
{
    const auto cell = tile (tileCount);
    // Slots run left to right in pairs below the 18-high caption: slot 3 is in the right column,
    // second line, at 20 + 32 = 52 under the cell's top.
    return { cell.getX() + (slot % 2) * 172, cell.getY() + 20 + (slot / 2) * 32, 156, 26 };
}

juce::Rectangle<int> SkinPicker::Geometry::sizeButton (int button) const
{
    // The seven buttons touch each other and span 7 * 86 = 602, from centreX - 180 to centreX +
    // 422, so the row ends level with the right edge of the last tile column.
    return { centreX - 180 + button * 86, top + rows * 132 + 108, 86, 36 };
}

juce::Rectangle<int> SkinPicker::Geometry::sizeCaption() const
{
    return { left + 32, top + rows * 132 + 108, 260, 36 };
}

int SkinPicker::Geometry::tileAt (juce::Point<int> p) const
{
    // The gaps between tiles belong to no tile, so a point there gives -1. The rectangles do not
    // overlap, so the search order does not matter.
    for (int i = 0; i < tileCount; ++i)
        if (tile (i).contains (p))
            return i;
    return -1;
}

int SkinPicker::Geometry::slotAt (juce::Point<int> p) const
{
    for (int k = 0; k < 6; ++k)
        if (customSlot (k).contains (p))
            return k;
    return -1;
}

int SkinPicker::Geometry::sizeButtonAt (juce::Point<int> p) const
{
    for (int j = 0; j < numSizeButtons; ++j)
        if (sizeButton (j).contains (p))
            return j;
    return -1;
}

//==============================================================================
float SkinPicker::scaleOfButton (int button) noexcept
{
    // Button 1 gives 0.7, button 4 gives 1.0 and button 6 gives 1.2. The captions in paint and the
    // match in selectedSizeButton repeat this formula, so all three must change together.
    return button <= 0 ? 0.0f : 0.6f + 0.1f * (float) button;
}

int SkinPicker::selectedSizeButton (float scale) noexcept
{
    // Compares whole tenths, because the float scale and the double formula rarely match exactly:
    // 1.04 rounds to 10 tenths and selects button 4. A scale of 0 or 1.3 matches nothing. The loop
    // starts at 1 to leave out the fit-to-screen button.
    for (int j = 1; j < numSizeButtons; ++j)
        if (std::lround (10.0 * (0.6 + 0.1 * j)) == std::lround (10.0 * scale))
            return j;
    return -1;
}

SkinPicker::Preview SkinPicker::previewOf (const skin::Palette& p)
{
    Preview v;
    v.background = p.background;
    v.cardFillTop = p.cardFillTop;
    v.cardFillBottom = p.cardFillBottom;
    v.headerFill = p.headerFill;
    v.control = p.control;
    v.text = p.text;
    v.border = p.border;
    v.cardOutline = p.cardOutline;
    v.accent = p.accent;
    v.accentBase = p.accentBase;
    v.chordAccents = p.chordAccents;
    v.outlineWidth = p.outlineWidth;
    // The miniature card is only 42 high, so the radius is capped: a skin with 14 is shown with 8,
    // one with 3 keeps 3.
    v.cardRadius = juce::jmin (8.0f, p.cardRadius);
    v.backdropStyle = p.backdropStyle;
    v.sketch = p.sketch;
    return v;
}

SkinPicker::SkinPicker()
{
    setVisible (false);
}

SkinPicker::Geometry SkinPicker::geometry() const
{
    // Built anew on each call, so a resize or a changed number of previews needs no cached layout
    // to be refreshed.
    return Geometry (getWidth(), getHeight(), (int) previews.size());
}

//==============================================================================
void SkinPicker::mouseDown (const juce::MouseEvent& e)
{
    const auto g = geometry();
    const auto p = e.getPosition();

    // A click on the cross or anywhere outside the panel closes the picker. This comes first, so
    // the tests below only see points inside the panel; a click on its empty areas falls through
    // them all and does nothing.
    if (g.closeBox().contains (p) || ! g.panel().contains (p))
    {
        setVisible (false);
        return;
    }

    if (const int tile = g.tileAt (p); tile >= 0)
    {
        // Clicking the tile of the skin already in use does not call onSkin again.
        if (tile != skin::palette.skinIndex && onSkin)
            onSkin (tile);
        return;
    }

    if (const int slot = g.slotAt (p); slot >= 0)
    {
        // The slot's rectangle is passed in screen coordinates, so the receiver can place
        // something next to it without knowing this component's position.
        if (onCustomColour)
            onCustomColour (slot, localAreaToGlobal (g.customSlot (slot)));
        return;
    }

    if (const int button = g.sizeButtonAt (p); button >= 0)
    {
        const float scale = scaleOfButton (button);
        if (onScale)
            onScale (scale);
        // Assigned after the callback, so this value replaces whatever onScale may have written to
        // currentScale. For button 0 it is 0, which selects no button until currentScale is set
        // again.
        currentScale = scale;
        repaint();
    }
}

void SkinPicker::mouseMove (const juce::MouseEvent& e)
{
    const auto g = geometry();
    const auto p = e.getPosition();
    const int tile = g.tileAt (p), button = g.sizeButtonAt (p), slot = g.slotAt (p);
    const bool close = g.closeBox().contains (p);

    // Movement within the same target ends here, so the whole overlay is repainted only when the
    // hovered target changes.
    if (tile == hoveredTile && button == hoveredScale && slot == hoveredSlot && close == closeHovered)
        return;

    hoveredTile = tile;
    hoveredScale = button;
    hoveredSlot = slot;
    closeHovered = close;
    const bool pointing = tile >= 0 || button >= 0 || slot >= 0 || close;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SkinPicker::mouseExit (const juce::MouseEvent&)
{
    // No mouseMove arrives once the pointer has left, so the highlights have to be cleared here.
    hoveredTile = hoveredScale = hoveredSlot = -1;
    closeHovered = false;
    repaint();
}

void SkinPicker::visibilityChanged()
{
    hoveredTile = hoveredScale = -1;
    closeHovered = false;
}

//==============================================================================
void SkinPicker::paint (juce::Graphics& g)
{
    const auto& p = skin::palette;
    const auto geo = geometry();
    const auto panel = geo.panel();
    const float cx = (float) geo.centreX;
    const float top = (float) geo.top;

    // Painting goes from back to front: a dark veil over everything behind, the panel's shadow,
    // the panel, then its contents.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    // The shadow is 2 wider than the panel on each side (908 + 4 = 912), and it reaches 8 below it
    // because it starts 4 lower and is 4 taller.
    g.fillRoundedRectangle ((float) panel.getX() - 2.0f, top + 4.0f, 912.0f, (float) geo.panelHeight + 4.0f, 14.0f);
    // The surface colour may be translucent, so its alpha is forced to 1 to keep the veiled
    // content from showing through the panel.
    drawPanel (g, panel.toFloat(), 14.0f, p.surface.withAlpha (1.0f), p.border, p.sketch ? 2.0f : 1.0f);

    g.setColour (p.text);
    g.setFont (makeUiFont (24.0f, true));
    g.drawText (localise ("Оформление"), panel.getX() + 32, geo.top + 22, 400, 34, juce::Justification::centredLeft);

    g.setColour (closeHovered ? p.text : p.textDim);
    // The cross spans 14 by 14 centred in closeBox, which starts at centreX + 392 and is 30 wide:
    // 8 free on either side.
    g.drawLine (cx + 400.0f, top + 32.0f, cx + 414.0f, top + 46.0f, 2.2f);
    g.drawLine (cx + 414.0f, top + 32.0f, cx + 400.0f, top + 46.0f, 2.2f);

    g.setColour (p.textDim);
    g.setFont (makeUiFont (13.0f, true));
    g.drawText (localise ("Свои цвета"), geo.customCaption(), juce::Justification::centredLeft);

    for (int k = 0; k < 6; ++k)
    {
        const auto slot = geo.customSlot (k);
        const auto colour = slotColour (k);
        g.setColour (colour);
        g.fillRoundedRectangle (slot.toFloat(), 7.0f);
        const bool hovered = k == hoveredSlot;
        g.setColour (hovered ? p.text : p.border);
        // Shifted by half a pixel and one pixel smaller than the 156 by 26 slot, so a 1-wide line
        // falls on whole pixels inside the slot.
        g.drawRoundedRectangle ((float) slot.getX() + 0.5f, (float) slot.getY() + 0.5f, 155.0f, 25.0f, 7.0f,
                                hovered ? 2.0f : 1.0f);
        // The swatch can be any colour, so the caption's colour follows its luminance: dark above
        // 0.55, white at 0.55 and below.
        g.setColour (skin::luminance (colour) > 0.55f ? juce::Colour (0xff141518) : juce::Colours::white);
        g.setFont (makeUiFont (12.5f, true));
        g.drawFittedText (localise (slotNames[k]), slot.getX() + 6, slot.getY(), 144, 26, juce::Justification::centred,
                          1, 0.8f);
    }

    for (int i = 0; i < (int) previews.size(); ++i)
        paintTile (g, geo, i);

    g.setColour (p.text);
    g.setFont (makeUiFont (15.0f, true));
    g.drawText (localise ("Размер окна"), geo.sizeCaption(), juce::Justification::centredLeft);

    const int selected = selectedSizeButton (currentScale);
    for (int j = 0; j < numSizeButtons; ++j)
    {
        const auto box = geo.sizeButton (j).toFloat();
        const bool first = j == 0, last = j == numSizeButtons - 1;
        juce::Path shape;
        // The flags round the top left, top right, bottom left and bottom right corners in that
        // order. Only the outer corners of the first and last button are rounded, so the row looks
        // like one bar.
        shape.addRoundedRectangle (box.getX(), box.getY(), box.getWidth(), box.getHeight(), 7.0f, 7.0f,
                                   first, last, first, last);
        const bool isSelected = j == selected;
        g.setColour (isSelected ? p.accentBase : j == hoveredScale ? p.controlFillHover : p.controlFill);
        g.fillPath (shape);
        g.setColour (p.border);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        // Rounding to a whole number before making the text keeps binary fractions out of the
        // caption: button 3 reads 90%.
        const auto caption = j == 0 ? localise ("По экрану")
                                    : juce::String (std::lround (100.0 * (0.6 + 0.1 * j))) + "%";
        g.setColour (isSelected ? p.onAccent : p.controlText);
        g.setFont (makeUiFont (13.0f, isSelected));
        g.drawFittedText (caption, (int) box.getX() + 4, (int) box.getY(), 78, 36, juce::Justification::centred, 1, 0.75f);
    }
}

// The index must be valid in both previews and names; names holds 16 entries, so previews must not
// grow beyond that.
void SkinPicker::paintTile (juce::Graphics& g, const Geometry& geo, int index)
{
    const auto& p = skin::palette;
    const auto& v = previews[(size_t) index];
    const auto tile = geo.tile (index);
    const float x = (float) tile.getX(), y = (float) tile.getY();
    const bool current = index == p.skinIndex;
    const bool hovered = index == hoveredTile;

    if (current)
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x40));
        // Drawn before the clip is set, because this glow extends 4 beyond the 156 by 74 miniature
        // on each side.
        g.fillRoundedRectangle (x - 4.0f, y - 4.0f, 164.0f, 82.0f, 12.0f);
    }

    {
        // Everything in this block is clipped to the rounded miniature. The saved state brings the
        // old clip back at the end of the block, since the frame and the name below must not be
        // cut by it.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (x, y, 156.0f, 74.0f, 9.0f);
        g.reduceClipRegion (clip);

        g.setColour (v.background);
        g.fillRect (x, y, 156.0f, 74.0f);

        if (v.backdropStyle == 1)
        {
            g.setColour (juce::Colour (0x30466aaa));
            for (float d = 7.0f; d < 156.0f; d += 7.0f)
                g.fillRect (x + d, y, 1.0f, 74.0f);
            for (float d = 7.0f; d < 74.0f; d += 7.0f)
                g.fillRect (x, y + d, 156.0f, 1.0f);
        }
        else if (v.backdropStyle == 2)
        {
            // The two side strips are 7 wide, which is why the inset below grows to 11 for this
            // style: the content keeps a distance of 4 from them.
            g.setColour (juce::Colour (0xff9a5a36));
            g.fillRect (x, y, 7.0f, 74.0f);
            g.fillRect (x + 149.0f, y, 7.0f, 74.0f);
        }
        else if (v.backdropStyle == 3)
        {
            // An opaque diagonal gradient covers the tile first, then two radial glows lie over
            // it. Each glow ends in its own colour with alpha 0, so it fades out without a change
            // of hue.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0f1f6b), x, y, juce::Colour (0xff0a5a78),
                                                     x + 156.0f, y + 74.0f, false));
            g.fillRect (x, y, 156.0f, 74.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x90ff5fa8), x + 30.0f, y + 60.0f,
                                                     juce::Colour (0x00ff5fa8), x + 90.0f, y + 20.0f, true));
            g.fillRect (x, y, 156.0f, 74.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x80ffa040), x + 130.0f, y + 10.0f,
                                                     juce::Colour (0x00ffa040), x + 80.0f, y + 60.0f, true));
            g.fillRect (x, y, 156.0f, 74.0f);
        }

        const float inset = v.backdropStyle == 2 ? 11.0f : 7.0f;
        const juce::Rectangle<float> header (x + inset, y + 7.0f, 156.0f - 2.0f * inset, 14.0f);
        g.setColour (v.headerFill);
        g.fillRoundedRectangle (header, 3.0f);
        g.setColour (juce::Colour (0xfff5c542));
        g.fillRoundedRectangle (header.getX() + 3.0f, header.getY() + 3.0f, 8.0f, 8.0f, 2.0f);
        g.setColour (v.accent);
        g.fillRoundedRectangle (header.getX() + 15.0f, header.getY() + 5.5f, 22.0f, 3.0f, 1.5f);

        const juce::Rectangle<float> card (x + inset, y + 26.0f, 156.0f - 2.0f * inset, 42.0f);
        auto top = v.cardFillTop;
        auto bottom = v.cardFillBottom;
        if (v.backdropStyle != 3)
        {
            // Raises a translucent card to at least 0.85 alpha, so 0.4 becomes 0.85 and 0.9 stays.
            // Style 3 is left out and keeps the skin's own alpha, so its glows show through.
            top = top.withAlpha (juce::jmax (0.85f, top.getFloatAlpha()));
            bottom = bottom.withAlpha (juce::jmax (0.85f, bottom.getFloatAlpha()));
        }
        if (top == bottom)
            g.setColour (top);
        else
            g.setGradientFill (juce::ColourGradient (top, card.getX(), card.getY(), bottom, card.getX(), card.getBottom(), false));
        g.fillRoundedRectangle (card, v.cardRadius);
        if (v.outlineWidth > 0.0f)
        {
            g.setColour (v.cardOutline);
            g.drawRoundedRectangle (card, v.cardRadius, juce::jmin (1.5f, v.outlineWidth));
        }

        // Four chips with three gaps of 4 and a margin of 5 at both ends: a 142-wide card gives
        // (142 - 10 - 12) / 4 = 30 per chip, the 134-wide card of style 2 gives 28.
        const float chipWidth = (card.getWidth() - 10.0f - 3.0f * 4.0f) / 4.0f;
        for (int c = 0; c < 4; ++c)
        {
            const juce::Rectangle<float> chip (card.getX() + 5.0f + (float) c * (chipWidth + 4.0f), card.getY() + 5.0f,
                                               chipWidth, 18.0f);
            g.setColour (v.control);
            g.fillRoundedRectangle (chip, 2.5f);
            g.setColour (v.chordAccents[(size_t) c]);
            g.fillRect (chip.getX(), chip.getY(), chip.getWidth(), 2.5f);
            g.setColour (v.text);
            g.fillRect (chip.getX() + 5.0f, chip.getY() + 9.0f, chip.getWidth() * 0.45f, 2.0f);
        }

        g.setColour (v.border);
        g.fillRect (card.getX() + 5.0f, card.getBottom() - 12.0f, card.getWidth() - 10.0f, 1.0f);
        g.setColour (v.accentBase);
        g.fillRoundedRectangle (card.getX() + 5.0f, card.getBottom() - 8.0f, (card.getWidth() - 10.0f) * 0.62f, 3.0f, 1.5f);
    }

    // The frame uses the live palette, not the tile's own colours, so it fits the panel around it.
    // The current skin wins over hovering.
    if (current)
        g.setColour (p.accent);
    else if (hovered)
        g.setColour (p.text.withAlpha ((juce::uint8) 0x99));
    else
        g.setColour (p.border);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 155.0f, 73.0f, 9.0f, current ? 2.2f : 1.0f);

    g.setColour (current || hovered ? p.text : p.textDim);
    g.setFont (makeUiFont (13.0f, current));
    // The name takes the last 19 of the tile's 96 height (77 + 19), so a click on it counts as a
    // click on the tile.
    g.drawFittedText (names[(size_t) index], tile.getX(), tile.getY() + 77, 156, 19, juce::Justification::centredTop,
                      1, 0.8f);
}
