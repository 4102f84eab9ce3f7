/*
 * Draws the keys and the three range bars, and turns the mouse into either auditioned notes or
 * range edits. Snapshots go through update into state, which painting and hit testing both read,
 * so a bar is caught where it is drawn. mouseDown picks one of the two gestures by what lies under
 * the pointer, and dragPart carries that choice through mouseDrag to mouseUp. A range drag writes
 * its result into state as well as reporting it, so the bar follows the pointer ahead of the next
 * snapshot.
 */
#include "KeyboardView.h"
#include "NoteColours.h"

#include "localisation/localisation.h"
#include "ui/shell/Shell.h"

#include <algorithm>

namespace
{
    struct RangeRow
    {
        juce::uint32 colour;
        const char* label;
    };

    // Indexed by part, in the same order as the rows of rangeValues. The labels pass through
    // localise when painted, so this text is also the lookup key.
    const RangeRow ranges[3] { { 0xFF8A8AFF, "бас" }, { 0xFFFF8A8A, "аккорды" }, { 0xFF7FE08A, "мелодия" } };

    // Both words of each mask count, and so does the root, because a new root can move the dots
    // while the same notes go on sounding.
    bool sameSounding (const notecolours::Sounding& a, const notecolours::Sounding& b)
    {
        return std::equal (std::begin (a.chord), std::end (a.chord), std::begin (b.chord))
            && std::equal (std::begin (a.bass), std::end (a.bass), std::begin (b.bass))
            && std::equal (std::begin (a.melody), std::end (a.melody), std::begin (b.melody)) && a.root == b.root;
    }
}

// The lambda looks at onKeyboardEvent when an event arrives, not now, so the owner can assign the
// callback after construction. Without one, events are dropped.
KeyboardView::KeyboardView()
    : audition ([this] (int status, int note, int velocity)
                {
                    if (onKeyboardEvent)
                        onKeyboardEvent (status, note, velocity);
                })
{
}

KeyboardView::~KeyboardView()
{
    // Done in the destructor's body, while the members still exist, so that an event sent from
    // here can still reach onKeyboardEvent.
    audition.setNote (-1);
}

// Compares before it copies, since the copy overwrites the old values. The copy is made even when
// nothing differs, and it also replaces range values that a drag has written into state.
bool KeyboardView::update (const notation::NotationSnapshot& snapshot)
{
    bool changed = ! sameSounding (snapshot.sounding, state.sounding);

    for (int part = 0; part < 3; ++part)
        for (int edge = 0; edge < 2; ++edge)
            changed = changed || snapshot.rangeValues[part][edge] != state.rangeValues[part][edge];

    state.sounding = snapshot.sounding;
    std::copy (&snapshot.rangeValues[0][0], &snapshot.rangeValues[0][0] + 6, &state.rangeValues[0][0]);
    return changed;
}

keyboard::NoteRange KeyboardView::shownRange (int part) const
{
    return keyboard::displayedRange (state.rangeValues[part][0], state.rangeValues[part][1]);
}

juce::Rectangle<float> KeyboardView::rangeBar (int part) const
{
    return keyboard::rangeBar (part, shownRange (part), (float) getWidth());
}

keyboard::RangeHit KeyboardView::hitRangeHandle (juce::Point<float> point) const
{
    const juce::Rectangle<float> bars[3] { rangeBar (0), rangeBar (1), rangeBar (2) };
    return keyboard::hitRangeHandle (bars, point);
}

void KeyboardView::mouseMove (const juce::MouseEvent& event)
{
    const auto hit = hitRangeHandle (event.position);

    // The bars are tested before the keys, in the same order as mouseDown, so the cursor announces
    // what a press would do.
    if (hit.handle == keyboard::lowEdge || hit.handle == keyboard::highEdge)
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else if (hit.handle == keyboard::wholeBar)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (keyboard::keyAt ((float) getWidth(), event.position) >= 0)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);

    // Moves arrive far more often than the hover changes, so a repaint is requested only on a
    // change.
    if (hit.part != hoverPart || hit.handle != hoverHandle)
    {
        hoverPart = hit.part;
        hoverHandle = hit.handle;
        repaint();
    }
}

void KeyboardView::mouseExit (const juce::MouseEvent&)
{
    // paint looks at hoverPart alone, so clearing it is enough to remove the highlight.
    hoverPart = -1;
    repaint();
}

void KeyboardView::mouseDown (const juce::MouseEvent& event)
{
    const auto hit = hitRangeHandle (event.position);
    // A negative part means that no bar was hit; the press then belongs to the keys and no range
    // gesture is opened.
    dragPart = hit.part;
    dragHandle = hit.handle;

    if (dragPart < 0)
    {
        audition.press (keyboard::keyAt ((float) getWidth(), event.position));
        return;
    }

    // The drag starts from the range as the bars show it, so that a stored value beyond the bars cannot make
    // the first drag event jump.
    dragStart = shownRange (dragPart);
    // Kept with dragStart as the fixed reference for the whole drag.
    grabKey = keyboard::nearestKey ((float) getWidth(), event.position.x);

    if (onRangeGestureBegin)
        onRangeGestureBegin (dragPart);
}

void KeyboardView::mouseDrag (const juce::MouseEvent& event)
{
    if (dragPart >= 0)
    {
        const int f = keyboard::nearestKey ((float) getWidth(), event.position.x);
        // Computed from the start of the drag rather than from state, so rounding does not add up
        // over many events and an update in mid-drag cannot shift the result.
        const auto range = keyboard::draggedRange (dragHandle, f, dragStart, grabKey);

        // Shown at once, before the host answers with the new values.
        state.rangeValues[dragPart][0] = range.lo;
        state.rangeValues[dragPart][1] = range.hi;

        if (onRangeChange)
            onRangeChange (dragPart, range.lo, range.hi);

        repaint();
    }
    else if (audition.note() >= 0)
    {
        audition.slide (keyboard::keyAt ((float) getWidth(), event.position));
    }
}

void KeyboardView::mouseUp (const juce::MouseEvent&)
{
    audition.release();

    // Must come before dragPart is reset: the callback needs the part, and a gesture opened in
    // mouseDown is closed for that same part.
    if (dragPart >= 0 && onRangeGestureEnd)
        onRangeGestureEnd (dragPart);

    dragPart = -1;
    repaint();
}

void KeyboardView::paint (juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float w = keyboard::whiteKeyWidth (W);
    const auto& sounding = state.sounding;
    const int root = sounding.root;
    const auto& palette = skin::palette;
    const auto nameFont = makeUiFont (11.0f, false);

    // The test for root >= 0 covers the state without a chord, where root is -1. With root 0, note
    // 60 passes the pitch-class test (60 % 12 = 0), and showsRootDot then decides whether the
    // chord or the bass plays it.
    const auto rootDot = [&] (int n) { return root >= 0 && n % 12 == root && notecolours::showsRootDot (sounding, n); };

    // White keys are painted first because the black keys overlap them; a single loop would let a
    // white key cover part of its black neighbour.
    for (int n = keyboard::firstKey; n <= keyboard::lastKey; ++n)
    {
        if (! keyboard::isWhite (n))
            continue;

        const auto key = keyboard::keyRect (n, W);
        const float x = key.getX();

        switch (notecolours::keyPart (sounding, n))
        {
            case notecolours::melodyPart: g.setColour (juce::Colour (0xFF7FE08Au)); break;
            case notecolours::chordPart:  g.setColour (juce::Colour (0xFFFF8A8Au)); break;
            case notecolours::bassPart:   g.setColour (juce::Colour (0xFF8A8AFFu)); break;
            case notecolours::noPart:
            default:                      g.setColour (palette.colourAt (10)); break;
        }

        // Half a pixel is left free on each side, and the dark line below straddles none of the
        // next key: it ends exactly at this key's right edge. The max keeps the width from going
        // negative in a very narrow view.
        g.fillRect (x + 0.5f, 0.0f, std::max (w - 1.0f, 0.0f), keyboard::keyHeight);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (x + w - 0.5f, 0.0f, 1.0f, keyboard::keyHeight);

        if (rootDot (n))
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
            g.fillEllipse (x + w / 2.0f - 2.5f, 47.0f, 5.0f, 5.0f);
        }

        if (n % 12 == 0)
        {
            g.setColour (juce::Colour (0xFF6B7080));
            g.setFont (nameFont);
            // Octaves are numbered so that note 60 reads C3 (60 / 12 - 2) and note 24 reads C0.
            g.drawText ("C" + juce::String (n / 12 - 2), juce::Rectangle<float> (x, 32.0f, w, 12.0f),
                        juce::Justification::centred, false);
        }
    }

    // Both end keys are Cs and therefore white, so leaving them out loses no black key.
    for (int n = keyboard::firstKey + 1; n < keyboard::lastKey; ++n)
    {
        if (keyboard::isWhite (n))
            continue;

        const auto key = keyboard::keyRect (n, W);

        switch (notecolours::keyPart (sounding, n))
        {
            case notecolours::melodyPart: g.setColour (juce::Colour (0xFF4CC05Au)); break;
            case notecolours::chordPart:  g.setColour (juce::Colour (0xFFDD5555u)); break;
            case notecolours::bassPart:   g.setColour (juce::Colour (0xFF6666CCu)); break;
            case notecolours::noPart:
            default:                      g.setColour (palette.colourAt (11)); break;
        }

        g.fillRoundedRectangle (key, 2.0f);

        if (rootDot (n))
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
            g.fillEllipse (key.getX() + 0.3f * w - 2.5f, 23.8f, 5.0f, 5.0f);
        }
    }

    const auto labelFont = makeUiFont (11.0f, true);
    const bool boxedLabels = palette.controlStyle == 3;

    for (int part = 0; part < 3; ++part)
    {
        const auto bar = rangeBar (part);
        // The line, the handles and the label are all placed relative to this centre line, 6.5
        // pixels below the bar's top.
        const float x = bar.getX(), width = bar.getWidth(), middle = bar.getY() + 6.5f;
        auto c = juce::Colour (ranges[part].colour);

        if (palette.light)
            c = skin::scaled (c, 0.64516133f);

        // dragPart is tested too, so the bar stays highlighted when the pointer leaves it during a
        // drag.
        if (part == hoverPart || part == dragPart)
        {
            g.setColour (c);
            g.drawLine (x + 1.0f, middle, x + width - 1.0f, middle, 3.0f);
        }
        else
        {
            const float dashes[] { 5.0f, 4.0f };
            g.setColour (c.withAlpha ((juce::uint8) 0xE6));
            g.drawDashedLine ({ x + 1.0f, middle, x + width - 1.0f, middle }, dashes, 2, 2.0f);
        }

        g.setColour (c);
        g.fillRoundedRectangle (x, middle - 5.0f, 3.0f, 10.0f, 1.5f);
        g.fillRoundedRectangle (x + width - 3.0f, middle - 5.0f, 3.0f, 10.0f, 1.5f);

        const auto label = localise (ranges[part].label);
        // Measured after localisation, so the background fits the translated text; the 6 pixels
        // are padding.
        const float tw = labelFont.getStringWidthFloat (label) + 6.0f;

        if (boxedLabels)
        {
            g.setColour (juce::Colour (0x8C0A1448u));
            g.fillRoundedRectangle (x + 7.0f, middle - 8.0f, tw + 4.0f, 16.0f, 8.0f);
            g.setColour (c.withAlpha ((juce::uint8) 0x8C));
            // Inset by half a pixel so that the one-pixel stroke stays inside the fill. With tw =
            // 40 the fill spans x + 7 to x + 51 and the outline runs from x + 7.5 to x + 50.5.
            g.drawRoundedRectangle (x + 7.5f, middle - 7.5f, std::max (tw + 3.0f, 0.0f), 15.0f, 8.0f, 1.0f);
        }
        else
        {
            // The patch interrupts the bar's line, which would otherwise run through the text.
            g.setColour (palette.colourAt (1));
            g.fillRect (x + 8.0f, middle - 6.0f, tw, 12.0f);
        }

        g.setColour (c);
        g.setFont (labelFont);
        g.drawText (label, juce::Rectangle<float> (x + (boxedLabels ? 12.0f : 10.0f), middle - 7.0f, tw, 14.0f),
                    juce::Justification::centredLeft, true);
    }
}
