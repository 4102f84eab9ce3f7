/*
 * Edits and paints a step grid in which a hit is stored as its length at its first step, with 0 at
 * the steps it covers after that. A gesture runs press(), dragTo(), release() and shares the drag
 * fields; dragRow at -1 means that no gesture is in progress. Edits made by gestures end in
 * changed(), which repaints and then tells the owner.
 */
#include "StyleGrid.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace
{
    const char* const rowLabels[userstyle::Grid::numRows] {
        "Аккорд целиком", "Нота 4", "Нота 3", "Нота 2", "Нота 1", "Нота 3 ↓ окт.",
        "Бас: октава", "Бас: квинта", "Бас: тоника",
    };

    // Divides each channel's distance to 255 by 1 + amount, so a positive amount can't overflow:
    // 130 at 0.25 gives 255 - 125 / 1.25 = 155. Alpha is kept.
    juce::Colour brightened (juce::Colour c, float amount)
    {
        const auto up = [amount] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
    }

    /** Every row and flag array at bars × 16 entries, whatever the grid was handed in as. */
    void ensureSized (userstyle::Grid& grid)
    {
        const auto steps = (size_t) grid.numSteps();
        for (int r = 0; r < userstyle::Grid::numRows; ++r)
        {
            if (grid.rows[(size_t) r].size() != steps)
                grid.rows[(size_t) r].resize (steps, 0);
            if (grid.soft[(size_t) r].size() != steps)
                grid.soft[(size_t) r].resize (steps, false);
        }
    }
}

StyleGrid::StyleGrid()
{
    grid.resize (1);
    ensureSized (grid);
    setWantsKeyboardFocus (false);
}

float StyleGrid::stepWidth() const noexcept
{
    // Turns negative when the component is narrower than the label column; stepAt() checks for
    // that.
    return ((float) getWidth() - labelWidth) / (float) juce::jmax (1, grid.numSteps());
}

int StyleGrid::stepAt (float x) const noexcept
{
    const auto sw = stepWidth();
    // At a width of 460 and 16 steps a step is 20 wide, so x = 205 gives 65 / 20, step 3. Points
    // over the labels or past the right edge are clamped to the first or last step.
    const int step = sw > 0.0f ? (int) ((x - labelWidth) / sw) : 0;
    return juce::jlimit (0, juce::jmax (0, grid.numSteps() - 1), step);
}

int StyleGrid::rowAt (float y) const noexcept
{
    // Whole-number form of y / (height / 9), matching the rows in paint(): y = 100 at height 316
    // gives 900 / 316, row 2.
    return juce::jlimit (0, 8, ((int) y * 9) / juce::jmax (getHeight(), 1));
}

int StyleGrid::hitCovering (int row, int step) const noexcept
{
    const auto& values = grid.rows[(size_t) row];
    // Hits of a row don't overlap, so the nearest hit at or left of the step decides alone. A hit
    // of length 3 at step 4 covers 4 to 6; step 7 gives -1.
    for (int i = juce::jmin (step, (int) values.size() - 1); i >= 0; --i)
        if (const int length = values[(size_t) i]; length > 0)
            return step < i + length ? i : -1;
    return -1;
}

juce::Array<int> StyleGrid::beatLineSteps() const
{
    juce::Array<int> steps;
    for (int k = 0; k <= grid.numSteps(); k += 4)
        steps.add (k);
    return steps;
}

void StyleGrid::changed()
{
    repaint();
    if (onChange)
        onChange();
}

void StyleGrid::press (juce::Point<float> point, bool rightButton)
{
    // dragRow is still -1 here after the last release(), so the drag and release that follow a
    // press on the labels do nothing.
    if (point.x < labelWidth)
        return;

    // Must come before the indexing below, as the public grid may have been replaced since the
    // last edit.
    ensureSized (grid);
    const int step = stepAt (point.x);
    const int row = rowAt (point.y);
    const int hit = hitCovering (row, step);
    dragMoved = false;

    if (rightButton)
    {
        if (hit >= 0)
        {
            auto soft = grid.soft[(size_t) row][(size_t) hit];
            grid.soft[(size_t) row][(size_t) hit] = ! soft;
            changed();
        }
        // Without this, release() would treat the right click as a plain click and remove the hit.
        dragRow = -1;
        return;
    }

    dragRow = row;
    dragCreated = hit < 0;
    // A hit grabbed in its middle is still resized from its first step.
    dragStart = dragCreated ? step : hit;

    if (dragCreated)
    {
        grid.rows[(size_t) row][(size_t) step] = 1;
        // The step may keep a soft flag from an earlier hit.
        grid.soft[(size_t) row][(size_t) step] = false;
        changed();
    }
}

void StyleGrid::dragTo (juce::Point<float> point, juce::Point<float> pressPoint)
{
    // Movement that rounds to zero pixels sideways doesn't count as a drag, so a slightly shaky
    // click still removes its hit.
    if (dragRow < 0 || std::lround (point.x - pressPoint.x) == 0)
        return;

    dragMoved = true;
    auto& values = grid.rows[(size_t) dragRow];
    const int total = grid.numSteps();

    int next = total;
    for (int i = dragStart + 1; i < total; ++i)
        if (values[(size_t) i] > 0)
        {
            next = i;
            break;
        }

    const int target = stepAt (point.x);
    // With a start at 4, the pointer at step 9 and the next hit at 8, the length is min(6, 4) = 4,
    // covering 4 to 7. Pulling left of the start leaves one step.
    const int length = target < dragStart ? 1 : juce::jmin (target - dragStart + 1, next - dragStart);

    if (values[(size_t) dragStart] != length)
    {
        values[(size_t) dragStart] = length;
        changed();
    }
}

void StyleGrid::release()
{
    // Removal waits until here because press() can't yet tell a click from the start of a resize.
    if (dragRow >= 0 && ! dragCreated && ! dragMoved)
    {
        grid.rows[(size_t) dragRow][(size_t) dragStart] = 0;
        changed();
    }
    dragRow = -1;
}

void StyleGrid::mouseDown (const juce::MouseEvent& e)
{
    press (e.position, e.mods.isRightButtonDown());
}

void StyleGrid::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.position, e.mouseDownPosition);
}

void StyleGrid::mouseUp (const juce::MouseEvent&)
{
    release();
}

void StyleGrid::paint (juce::Graphics& g)
{
    ensureSized (grid);
    const auto& p = skin::palette;
    const int total = grid.numSteps();
    const float sw = stepWidth();
    const float rh = (float) getHeight() / 9.0f;
    const float width = (float) getWidth();

    for (int r = 0; r < userstyle::Grid::numRows; ++r)
    {
        const float y0 = (float) r * rh;
        const bool bold = r == 0 || r == 6;

        g.setColour (p.colourAt (5));
        g.setFont (makeUiFont (12.5f, bold));
        g.drawText (localise (rowLabels[r]), juce::Rectangle<float> (0.0f, y0, 132.0f, rh),
                    juce::Justification::centredLeft, true);

        const auto cell = p.colourAt (2);
        const auto cellBright = brightened (cell, 0.06f);
        for (int i = 0; i < total; ++i)
        {
            // Bit 2 of the step flips every four steps, so beats alternate: 0 to 3 plain, 4 to 7
            // brighter.
            g.setColour ((i & 4) != 0 ? cellBright : cell);
            g.fillRect (juce::Rectangle<float> (labelWidth + (float) i * sw + 1.0f, y0 + 3.0f,
                                                juce::jmax (sw - 2.0f, 0.0f), juce::jmax (rh - 6.0f, 0.0f)));
        }

        if (r == 6)
        {
            g.setColour (p.colourAt (5).withAlpha ((juce::uint8) 0x59));
            g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) y0, width, 1.0f));
        }

        const juce::Colour hitColour (r < 6 ? 0xffe5605au : 0xff5b8defu);
        for (int i = 0; i < total; ++i)
        {
            const int length = grid.rows[(size_t) r][(size_t) i];
            if (length <= 0)
                continue;

            const bool soft = grid.soft[(size_t) r][(size_t) i];
            const juce::Rectangle<float> hit (labelWidth + (float) i * sw + 2.0f, y0 + 5.0f,
                                              juce::jmax ((float) length * sw - 4.0f, 0.0f), juce::jmax (rh - 10.0f, 0.0f));
            g.setColour (hitColour.withAlpha ((juce::uint8) (soft ? 0x73 : 0xf2)));
            g.fillRoundedRectangle (hit, 4.0f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xb2));
            g.fillRect (hit.withWidth (juce::jmin (3.0f, hit.getWidth())));
        }
    }

    if (playheadStep >= 0.0)
    {
        g.setColour (p.colourAt (7));
        g.fillRect (juce::Rectangle<float> (labelWidth + (float) playheadStep * sw - 1.0f, 0.0f, 2.0f, (float) getHeight()));
    }

    for (const int k : beatLineSteps())
    {
        g.setColour (k % 16 == 0 ? p.colourAt (5).withAlpha ((juce::uint8) 0x80) : p.colourAt (4));
        g.fillRect (juce::Rectangle<float> ((float) (int) (labelWidth + (float) k * sw), 0.0f, 1.0f, (float) getHeight()));
    }
}
