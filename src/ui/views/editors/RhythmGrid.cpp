/*
 * Shows and edits a rhythm as notes on a grid, steps across and scale degrees down, with a
 * separate row for automatic pitch. A gesture runs through press, dragTo and release: press finds
 * what is under the pointer and records the note's state, dragTo works out each position from that
 * record, and release removes the note if the gesture was a plain click on it. Edits go straight
 * into the rhythm's lists, then call changed and, when a pitch should be heard, sound, in that
 * order. A note is stored at its first step, and notes must not overlap.
 */
#include "RhythmGrid.h"

#include <localisation/localisation.h>
#include <ui/shell/Shell.h>

#include <cmath>

namespace
{
    // Divides the distance to white by 1 + amount: a channel of 100 at 0.1 becomes 255 - 155 /
    // 1.1, cut to 114.
    juce::Colour lighter (juce::Colour c, float amount)
    {
        const auto up = [amount] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
        return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
    }

    juce::Colour darker (juce::Colour c, float amount)
    {
        const auto down = [amount] (juce::uint8 v) { return (juce::uint8) ((float) v / (1.0f + amount)); };
        return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
    }

    bool isChordToneRow (int row) noexcept
    {
        if (row >= RhythmGrid::autoRow)
            return false;
        // 11 - row is the degree, and the added 7 keeps the remainder positive below the tonic:
        // row 14 is degree -3, which wraps to 4, the fifth, and so counts as a chord tone.
        const int m = (((11 - row) % 7) + 7) % 7;
        return m == 0 || m == 2 || m == 4;
    }

    /** The three lists at bars × steps per bar, whatever the rhythm was handed in as. */
    void ensureSized (melody::UserRhythm& r)
    {
        const auto total = (size_t) juce::jmax (0, r.bars * r.barSteps);
        // An empty steps list is left empty and empties the other two; paint then draws nothing.
        if (r.steps.size() != total && ! r.steps.empty())
            r.steps.resize (total, 0);
        if (r.accents.size() != r.steps.size())
            r.accents.resize (r.steps.size(), false);
        if (r.degrees.size() != r.steps.size())
            r.degrees.resize (r.steps.size(), melody::UserRhythm::autoDegree);
    }
}

RhythmGrid::RhythmGrid()
{
    setWantsKeyboardFocus (false);
}

// Degree 11 is row 0, the tonic row 11 and degree -4 row 15; degrees beyond that are held to the
// outer rows. The automatic degree is tested first, so it is not clamped onto a scale row.
int RhythmGrid::rowOfDegree (int degree) noexcept
{
    return degree == melody::UserRhythm::autoDegree ? autoRow : juce::jlimit (0, 15, 11 - degree);
}

int RhythmGrid::degreeOfRow (int row) noexcept
{
    return row >= autoRow ? melody::UserRhythm::autoDegree : 11 - row;
}

// Degree 9 reads as 3 with an up arrow, degree -3 as 5 with a down arrow.
juce::String RhythmGrid::rowLabel (int row)
{
    if (row >= autoRow)
        return localise ("авто");

    const int degree = degreeOfRow (row);
    const int m = ((degree % 7) + 7) % 7;
    auto text = juce::String (m + 1);
    if (degree >= 7)
        text << juce::String::fromUTF8 (" \xe2\x86\x91");
    else if (degree < 0)
        text << juce::String::fromUTF8 (" \xe2\x86\x93");
    return text;
}

int RhythmGrid::totalSteps() const noexcept
{
    return (int) rhythm.steps.size();
}

float RhythmGrid::stepWidth() const noexcept
{
    return ((float) getWidth() - labelWidth) / (float) juce::jmax (totalSteps(), 1);
}

float RhythmGrid::rowHeight() const noexcept
{
    return ((float) getHeight() - headerHeight) / (float) numRows;
}

// Positions past either end give the first or last step, so a drag that leaves the grid keeps
// tracking at its edge. A grid no wider than its label column has no positive step width and gives
// 0.
int RhythmGrid::stepAt (float x) const noexcept
{
    const auto sw = stepWidth();
    const int step = sw > 0.0f ? (int) ((x - labelWidth) / sw) : 0;
    return juce::jlimit (0, juce::jmax (0, totalSteps() - 1), step);
}

int RhythmGrid::rowAt (float y) const noexcept
{
    const auto rh = rowHeight();
    const int row = rh > 0.0f ? (int) ((y - headerHeight) / rh) : 0;
    return juce::jlimit (0, numRows - 1, row);
}

RhythmGrid::Hit RhythmGrid::stepAt (juce::Point<float> point) const noexcept
{
    if (point.x < labelWidth || point.y < headerHeight || totalSteps() <= 0)
        return {};

    const int s = stepAt (point.x);
    const int r = rowAt (point.y);

    // Walks back to the nearest note starting at or before the pointer's step. Since notes do not
    // overlap, that one decides: a note at step 4 with length 3 covers 4 to 6, so step 7 is empty.
    for (int i = s; i >= 0; --i)
    {
        const int length = rhythm.steps[(size_t) i];
        if (length <= 0)
            continue;
        if (i + length <= s)
            break;

        // A note owns its columns in every row. A press above or below it counts as its body,
        // which lets press move the note there instead of adding a second one.
        if (rowOfDegree (rhythm.degrees[(size_t) i]) != r)
            return { body, i };

        const float sw = stepWidth();
        // An edge takes 30 % of the note, held between 3 and 8 pixels: two steps of 10 pixels give
        // 6. A one-step note has no left edge, which leaves more room for its body.
        const float e = juce::jlimit (3.0f, 8.0f, 0.3f * (float) length * sw);
        const float left = labelWidth + (float) i * sw;
        const float right = left + (float) length * sw;
        if (point.x >= right - e)
            return { rightEdge, i };
        if (length > 1 && point.x <= left + e)
            return { leftEdge, i };
        return { body, i };
    }

    return { empty, -1 };
}

juce::Array<int> RhythmGrid::headerSteps() const
{
    juce::Array<int> steps;
    const int barSteps = juce::jmax (1, rhythm.barSteps);
    const int beat = juce::jmax (1, stepsPerBeat);
    for (int i = 0; i < totalSteps(); ++i)
        if (i % barSteps == 0 || i % beat == 0)
            steps.add (i);
    return steps;
}

// With 16 steps to the bar and 4 to the beat, step 20 is labelled 2.2. paint builds the same text
// itself, so a change of format is needed in both.
juce::StringArray RhythmGrid::headerLabels() const
{
    juce::StringArray labels;
    const int barSteps = juce::jmax (1, rhythm.barSteps);
    const int beat = juce::jmax (1, stepsPerBeat);
    for (const int i : headerSteps())
    {
        const int bar = i / barSteps + 1;
        labels.add (i % barSteps == 0 ? juce::String (bar)
                                      : juce::String (bar) + "." + juce::String ((i % barSteps) / beat + 1));
    }
    return labels;
}

// Both spans exclude their end, so a note ending at step 6 does not clash with one starting there.
// The note being dragged is passed as except, or it would block itself.
bool RhythmGrid::overlapsOther (int start, int length, int except) const noexcept
{
    const int end = start + length;
    for (int i = 0; i < totalSteps(); ++i)
    {
        const int l = rhythm.steps[(size_t) i];
        if (l > 0 && i != except && i < end && i + l > start)
            return true;
    }
    return false;
}

// Gives the step count when nothing follows, so press can treat the grid's end like a next note.
int RhythmGrid::nextNoteAfter (int step) const noexcept
{
    for (int i = step + 1; i < totalSteps(); ++i)
        if (rhythm.steps[(size_t) i] > 0)
            return i;
    return totalSteps();
}

void RhythmGrid::clearNote (int step)
{
    rhythm.steps[(size_t) step] = 0;
    rhythm.degrees[(size_t) step] = melody::UserRhythm::autoDegree;
    rhythm.accents[(size_t) step] = false;
}

void RhythmGrid::changed()
{
    repaint();
    if (onChange)
        onChange();
}

void RhythmGrid::sound (int step)
{
    if (onNoteSound)
        onNoteSound (step);
}

void RhythmGrid::press (juce::Point<float> point, bool rightButton)
{
    ensureSized (rhythm);
    created = dragging = rowChanged = false;
    const auto hit = stepAt (point);
    dragMode = hit.zone;
    if (hit.zone == outside)
        return;

    const int s = stepAt (point.x);
    const int r = rowAt (point.y);

    if (rightButton)
    {
        if (hit.note >= 0)
        {
            rhythm.accents[(size_t) hit.note] = ! rhythm.accents[(size_t) hit.note];
            changed();
            sound (hit.note);
        }
        // Ends the gesture, so dragging with the right button moves nothing and release removes
        // nothing.
        dragMode = 0;
        return;
    }

    origin.pressStep = s;
    origin.pressRow = r;

    if (hit.zone == empty)
    {
        rhythm.steps[(size_t) s] = juce::jmin (2, nextNoteAfter (s) - s);
        rhythm.degrees[(size_t) s] = degreeOfRow (r);
        rhythm.accents[(size_t) s] = false;
        created = true;
        // A new note is held by its right edge: dragging on stretches it, and release, which
        // removes only on a body click, leaves it in place.
        dragMode = rightEdge;
        dragIndex = s;
    }
    else
    {
        dragIndex = hit.note;
        if (hit.zone == body && rowOfDegree (rhythm.degrees[(size_t) hit.note]) != r)
        {
            rhythm.degrees[(size_t) hit.note] = degreeOfRow (r);
            // Marks the press as a move, so release does not take it for a removing click.
            rowChanged = true;
        }
    }

    // Taken after any row change. dragTo measures from these values, not from the last position,
    // so dragging back restores the note.
    origin.start = dragIndex;
    origin.length = rhythm.steps[(size_t) dragIndex];
    origin.degree = rhythm.degrees[(size_t) dragIndex];
    origin.accent = rhythm.accents[(size_t) dragIndex];
    soundedRow = rowOfDegree (origin.degree);

    if (created || rowChanged)
    {
        changed();
        sound (dragIndex);
    }
}

void RhythmGrid::dragTo (juce::Point<float> point, juce::Point<float> pressPoint)
{
    if (dragMode == 0 || dragIndex < 0)
        return;

    if (! dragging)
    {
        // Movement that rounds to less than 3 pixels is still a click. Once passed, the flag holds
        // for the rest of the gesture, even if the pointer returns.
        if (std::lround (point.getDistanceFrom (pressPoint)) < 3)
            return;
        dragging = true;
    }

    const int total = totalSteps();
    const int target = stepAt (point.x);
    const int o = origin.start, n = origin.length;
    int start = o, length = n, degree = origin.degree;

    if (dragMode == body)
    {
        // Keeps the grip point: a note at 8 grabbed on step 9 and dragged to 12 starts at 11.
        start = juce::jlimit (0, juce::jmax (0, total - n), target - origin.pressStep + o);
        const int row = juce::jlimit (0, numRows - 1, rowOfDegree (origin.degree) + (rowAt (point.y) - origin.pressRow));
        degree = degreeOfRow (row);
    }
    else if (dragMode == leftEdge)
    {
        const int end = o + n;
        start = juce::jlimit (0, end - 1, target);
        // The end stays fixed and the start backs off from a neighbour: with a note at 8 of length
        // 4 pulled to 5, and another covering 4 and 5, the start becomes 6 and the length 6.
        while (start < end - 1 && overlapsOther (start, end - start, dragIndex))
            ++start;
        length = end - start;
    }
    else if (dragMode == rightEdge)
    {
        length = juce::jmax (1, target - o + 1);
        if (length > 1)
        {
            // Takes the longest length that fits, at least 1: a note at 4 dragged to step 9 asks
            // for 6 steps, but gets 4 if another starts at 8.
            int fitted = 1;
            for (int l = length; l >= 2; --l)
                if (o + l <= total && ! overlapsOther (o, l, dragIndex))
                {
                    fitted = l;
                    break;
                }
            length = fitted;
        }
    }

    // A body move onto another note is ignored, so the dragged note waits at its last free place.
    if (length < 1 || start < 0 || start + length > total || overlapsOther (start, length, dragIndex))
        return;
    // Mouse moves within the same cell stop here, which spares an onChange, and with it a melody
    // refresh, for each of them.
    if (start == dragIndex && length == rhythm.steps[(size_t) dragIndex] && degree == rhythm.degrees[(size_t) dragIndex])
        return;

    // Cleared before writing, because start can equal dragIndex. The accent comes back from
    // origin, since clearNote drops it.
    clearNote (dragIndex);
    rhythm.steps[(size_t) start] = length;
    rhythm.degrees[(size_t) start] = degree;
    rhythm.accents[(size_t) start] = origin.accent;
    dragIndex = start;
    changed();

    // Sounds only on reaching a new row; moving sideways or changing the length is silent.
    if (const int row = rowOfDegree (degree); row != soundedRow)
    {
        soundedRow = row;
        sound (start);
    }
}

void RhythmGrid::release()
{
    // An edge pressed without a drag changes nothing; only a body click in the note's own row
    // removes it. The range test covers a rhythm that became shorter since the press.
    if (dragMode == body && ! dragging && ! rowChanged && dragIndex >= 0 && dragIndex < totalSteps())
    {
        clearNote (dragIndex);
        changed();
    }
    dragMode = 0;
}

void RhythmGrid::mouseMove (const juce::MouseEvent& e)
{
    const auto zone = stepAt (e.position).zone;
    setMouseCursor (zone == leftEdge || zone == rightEdge ? juce::MouseCursor::LeftRightResizeCursor
                    : zone == body                        ? juce::MouseCursor::DraggingHandCursor
                                                          : juce::MouseCursor::NormalCursor);
}

void RhythmGrid::mouseDown (const juce::MouseEvent& e)
{
    press (e.position, e.mods.isRightButtonDown());
}

void RhythmGrid::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.position, e.mouseDownPosition);
}

void RhythmGrid::mouseUp (const juce::MouseEvent&)
{
    release();
}

void RhythmGrid::paint (juce::Graphics& g)
{
    ensureSized (rhythm);
    const int total = totalSteps();
    if (total <= 0)
        return;

    const auto& p = skin::palette;
    const float sw = stepWidth();
    const float rh = rowHeight();
    const float width = (float) getWidth();
    const float height = (float) getHeight();

    for (int r = 0; r < numRows; ++r)
    {
        const float yr = headerHeight + (float) r * rh;
        const bool chordTone = isChordToneRow (r);
        const auto band = r == autoRow ? darker (p.colourAt (2), 0.15f)
                        : chordTone    ? lighter (p.colourAt (2), 0.1f)
                                       : p.colourAt (2);
        g.setColour (band);
        g.fillRect (juce::Rectangle<float> (labelWidth, yr + 0.5f, width - labelWidth, rh - 1.0f));

        g.setColour (p.colourAt (chordTone ? 5 : 6));
        g.setFont (makeUiFont (juce::jmin (0.8f * rh, 12.5f), r == autoRow || chordTone));
        g.drawText (rowLabel (r), juce::Rectangle<float> (0.0f, yr, 46.0f, rh), juce::Justification::centredRight, false);
    }

    g.setColour (p.colourAt (5).withAlpha ((juce::uint8) 0x59));
    g.fillRect (juce::Rectangle<float> (labelWidth, headerHeight + 16.0f * rh - 1.0f, width - labelWidth, 1.5f));

    const int barSteps = juce::jmax (1, rhythm.barSteps);
    const int beat = juce::jmax (1, stepsPerBeat);
    // Runs one past the last step to draw the closing line, which gets no label.
    for (int i = 0; i <= total; ++i)
    {
        const float x = labelWidth + (float) i * sw;
        const bool bar = i % barSteps == 0;
        const bool beatLine = i % beat == 0;

        if (bar)
        {
            g.setColour (p.colourAt (5).withAlpha ((juce::uint8) 0x8c));
            g.fillRect (juce::Rectangle<float> (x - 1.0f, headerHeight, 2.0f, height - headerHeight));
        }
        else if (beatLine)
        {
            g.setColour (p.colourAt (4));
            g.fillRect (juce::Rectangle<float> (x - 0.5f, headerHeight, 1.0f, height - headerHeight));
        }
        else
        {
            g.setColour (p.colourAt (4).withAlpha ((juce::uint8) 0x59));
            g.fillRect (juce::Rectangle<float> (x - 0.5f, headerHeight, 1.0f, height - headerHeight));
        }

        if ((bar || beatLine) && i < total)
        {
            const int barNumber = i / barSteps + 1;
            const auto text = bar ? juce::String (barNumber)
                                  : juce::String (barNumber) + "." + juce::String ((i % barSteps) / beat + 1);
            g.setColour (p.colourAt (bar ? 5 : 6));
            g.setFont (makeUiFont (11.0f, bar));
            g.drawText (text, juce::Rectangle<float> (x + 3.0f, 0.0f, 40.0f, 17.0f), juce::Justification::bottomLeft, true);
        }
    }

    for (int i = 0; i < total; ++i)
    {
        const int length = rhythm.steps[(size_t) i];
        if (length <= 0)
            continue;

        const int row = rowOfDegree (rhythm.degrees[(size_t) i]);
        const bool accent = rhythm.accents[(size_t) i];
        const juce::Rectangle<float> note (labelWidth + (float) i * sw + 1.5f, headerHeight + (float) row * rh + 1.5f,
                                           juce::jmax ((float) length * sw - 3.0f, 0.0f), juce::jmax (rh - 3.0f, 0.0f));
        const juce::Colour colour (row == autoRow ? 0xff9fb8a3u : 0xff7fe08au);
        g.setColour (colour.withAlpha ((juce::uint8) (accent ? 0xff : 0xd1)));
        g.fillRoundedRectangle (note, 4.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xbf));
        g.fillRect (note.withWidth (juce::jmin (3.0f, note.getWidth())));

        // On notes lower than 9 pixels the accent shows only through the stronger colour.
        if (accent && note.getHeight() >= 9.0f)
        {
            g.setColour (juce::Colour (0xff141518));
            g.setFont (makeUiFont (juce::jmin (note.getHeight(), 12.0f), true));
            g.drawText (">", note.withTrimmedLeft (5.0f), juce::Justification::centredLeft, false);
        }
    }

    // Drawn last, so the line lies over the notes; a negative step means no playhead.
    if (playheadStep >= 0.0)
    {
        g.setColour (p.colourAt (7));
        g.fillRect (juce::Rectangle<float> (labelWidth + (float) playheadStep * sw - 1.0f, headerHeight, 2.0f, height - headerHeight));
    }
}
