/*
 * Shows the chain's notes falling onto a piano, or hands the drawing to the chord cards or the
 * bass view, depending on the instrument. update stores the snapshot, has the notes rendered
 * through renderNotes when they are due and tells the caller whether a repaint is needed. paint
 * then works from that stored state and those notes; a lastRefreshMs of 0 means the notes are
 * stale. Painting the chord cards also leaves their hit areas in shapeHits, which mouseDown needs.
 */
#include "ResultView.h"
#include "BassView.h"
#include "ChordCardLayout.h"
#include "NoteColours.h"
#include "ResultLayout.h"
#include "ResultTiming.h"

#include "localisation/localisation.h"
#include "ui/shell/Shell.h"

#include <algorithm>
#include <cmath>

namespace
{
    juce::Colour entry (int n) { return skin::palette.colourAt (n); }
    juce::Colour entry (int n, juce::uint8 alpha) { return skin::palette.colourAt (n).withAlpha (alpha); }

    // The melody flag wins over the part number, so a note of part 1 that carries it is not
    // coloured as bass.
    bool isBassNote (const ShownNote& note) { return note.part == 1 && note.melody == 0; }
    bool isMelodyNote (const ShownNote& note) { return note.melody != 0; }
}

ResultView::ResultView()
{
    setOpaque (false);
}

bool ResultView::update (const notation::NotationSnapshot& snapshot)
{
    return update (snapshot, juce::Time::getMillisecondCounter());
}

// Takes the time as an argument so that the refresh and repaint intervals depend on nothing but
// the values passed in and those stored here.
bool ResultView::update (const notation::NotationSnapshot& snapshot, juce::uint32 now)
{
    // The counter may stand at 0 right after start-up; 0 means "stale" here, so never store it.
    now = std::max (now, (juce::uint32) 1);
    // Stored even when the result is false, so a paint requested for another reason still shows
    // the latest tick.
    state = snapshot;

    const double length = result::chainLength (state.chain);
    const double p = state.chainPosition;
    const double pass = result::passNumber (state.playPosition, length, p);
    bool changed = false;

    if (result::refreshDue (now, lastRefreshMs, pass, lastPass))
    {
        lastPass = pass;
        std::vector<ShownNote> fresh;

        // While stopped, or with an empty chain, the renderer gets -1 instead of a position.
        // Without a renderer the list stays empty and replaces older notes.
        if (renderNotes)
            renderNotes (fresh, pass >= 0.0 ? state.playPosition : -1.0);

        // Many renderings repeat the previous one; comparing hashes keeps those from causing a
        // repaint.
        if (result::notesSignature (fresh) != result::notesSignature (notes))
        {
            notes = std::move (fresh);
            changed = true;
        }

        // Set even when the notes are unchanged, so the wait for the next rendering starts again.
        lastRefreshMs = now;
    }

    const auto& s = state.sounding;
    const auto signature = result::soundingSignature (s.chord[0], s.chord[1], s.bass[0], s.melody[0], s.root);

    if (! result::repaintDue (changed, p, lastPosition, signature, lastSignature, now, lastRepaintMs))
        return false;

    // These change only when a repaint is reported. They describe what was last announced for
    // drawing, and the 400 ms limit counts from there.
    lastPosition = p;
    lastSignature = signature;
    lastRepaintMs = now;
    return true;
}

void ResultView::visibilityChanged()
{
    if (isVisible())
        markStale();
}

void ResultView::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    g.setColour (entry (12, 0x8C));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 7.0f);

    const int instrument = state.instrument;

    // A paint can come before the first update after the notes went stale, so they are rendered
    // here as if stopped. lastRefreshMs stays 0, which makes the next update render them again
    // with the real position. Instruments 1 and 2 draw from the chain and skip this.
    if (instrument != 1 && instrument != 2 && lastRefreshMs == 0 && renderNotes)
    {
        notes.clear();
        renderNotes (notes, -1.0);
    }

    if (instrument == 1 || instrument == 2)
        paintShapes (g);
    else if (instrument == 3)
        paintBass (g);
    else
        paintPiano (g);
}

void ResultView::paintShapes (juce::Graphics& g)
{
    // The hit areas are replaced on each paint of the cards, so clicks are tested against the
    // layout now on screen.
    shapeHits = cards::paintChordCards (g, state, (float) getWidth(), (float) getHeight(), state.instrument == 2,
                                        shapeChoice);
}

void ResultView::paintBass (juce::Graphics& g)
{
    basstab::paintBassView (g, state, notes, (float) getWidth(), (float) getHeight());
}

void ResultView::mouseDown (const juce::MouseEvent& event)
{
    if ((state.instrument != 1 && state.instrument != 2) || shapeHits.empty())
        return;

    for (const auto& hit : shapeHits)
    {
        const int arrow = cards::arrowHit (hit.prevArea, hit.nextArea, event.position);

        // 0 means neither arrow of this card was hit. The first card that matches takes the click,
        // and a positive value is reported as a step forward.
        if (arrow == 0)
            continue;

        if (onStepVariant)
            onStepVariant (hit.key, hit.count, arrow > 0);

        repaint();
        return;
    }
}

void ResultView::drawChordLabel (juce::Graphics& g, int slot, float top)
{
    const auto& chain = state.chain;
    const bool rest = chain.slots[(size_t) slot].rest;
    const auto label = rest ? localise ("пауза") : chain.chordName (slot, state.key, state.mode);
    const auto font = makeUiFont (13.0f, true);
    // The width is rounded up and padded by 14 pixels, so the centred text keeps some room on both
    // sides.
    const float w = std::ceil (font.getStringWidthFloat (label)) + 14.0f;
    const juce::Rectangle<float> box (4.0f, top, w, 18.0f);
    g.setColour (entry (1, 0xE6));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (entry (rest ? 6 : 8));
    g.setFont (font);
    g.drawText (label, box, juce::Justification::centred, false);
}

void ResultView::paintPiano (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    std::vector<int> pitches;
    pitches.reserve (notes.size());

    for (const auto& note : notes)
        pitches.push_back (note.pitch);

    // The range follows the notes now held, so the keys can shift when a new rendering brings
    // higher or lower pitches.
    const auto range = result::pianoKeyRange (pitches);
    lowKey = range.lowKey;
    highKey = range.highKey;
    const result::PianoKeys keys (range, W);
    const result::FallingNotesAxis axis (H, state.chainPosition);
    const float keyW = keys.keyW;

    // Each key's column, once per paint rather than once per note.
    float keyX[128] {}, keyWidth[128] {};

    // pianoKeyRange stays within 24 to 108, so n is a valid index into the 128 columns.
    for (int n = lowKey; n <= highKey; ++n)
    {
        keyX[n] = keys.keyX (n);
        keyWidth[n] = keys.keyWidth (n);
    }

    const auto& chain = state.chain;
    const double L = result::chainLength (chain);
    const auto meter = result::viewMeter (state.timeSig, state.hostNumerator, state.hostDenominator);
    const int B = meter.beatsPerBar;
    const bool playing = state.chainPosition >= 0.0;
    const double q = axis.now;
    const auto y = [&axis] (double t) { return axis.y (t); };

    {
        juce::Graphics::ScopedSaveState save (g);
        // Keeps notes, lines and labels off the keys, whose top is at H - 58. The saved state ends
        // with this block, so the keys below are drawn without the clip.
        g.reduceClipRegion (0, 0, juce::roundToInt (W), juce::roundToInt (H - 59.0f));

        g.setColour (entry (4, 0x80));

        for (int n = lowKey; n <= highKey; ++n)
            if (n % 12 == 0)
                g.fillRect ((float) keys.whiteBefore (n) * keyW, 0.0f, 1.0f, H - 60.0f);

        if (L > 0.0)
        {
            const auto noteFont = makeUiFont (11.0f, true);
            bool flats[12];

            // The spelling depends on key and mode alone, so twelve answers serve all notes of
            // this paint.
            for (int pc = 0; pc < 12; ++pc)
                flats[pc] = theory::spellsWithFlats (pc, state.key, state.mode);

            // The chain is drawn as repeated copies: j = 0 is the current pass, -1 the tail of the
            // one before, and 1 to 3 the passes to come. With a one-bar chain, the two bars ahead
            // are filled by these copies.
            for (int j = -1; j <= 3; ++j)
            {
                const double s = j * L;

                // Later times have smaller y, so this skips a copy that has ended below the view
                // or starts above it.
                if (y (s + L) > H || y (s) < 0.0f)
                    continue;

                // A chain of 2.5 bars has three bar lines, at 0, 1 and 2. The tolerance keeps a
                // length of 4.0000000001 from producing a fifth.
                const int barCount = (int) std::ceil (L - 1e-6);

                for (int k = 0; k < barCount; ++k)
                {
                    const double t = s + k;

                    if (t >= s + L - 1e-6)
                        continue;

                    g.setColour (entry (4));
                    g.fillRect (0.0f, y (t), W, 1.2f);

                    if (B >= 2)
                    {
                        g.setColour (entry (4, 0x59));

                        for (int l = 1; l < B; ++l)
                        {
                            const double tb = t + (double) l / B;

                            // A shortened last bar stops its beat lines at the chain's end: with
                            // 2.5 bars and four beats, the line at 2.25 is drawn and the one at
                            // 2.5 is not.
                            if (tb >= s + L - 1e-6)
                                break;

                            g.fillRect (0.0f, y (tb), W, 1.0f);
                        }
                    }
                }

                g.setFont (noteFont);

                for (const auto& note : notes)
                {
                    // Pitches outside the shown range have no column in keyX; the test also keeps
                    // the index within the array.
                    if (note.pitch < lowKey || note.pitch > highKey)
                        continue;

                    const double startT = note.start + s, endT = note.end + s;
                    const float yS = y (startT), yE = y (endT);

                    // yS is the note's lower edge and yE its upper one, so this drops notes that
                    // start above the view or have ended below it.
                    if (yS < 0.0f || yE > H)
                        continue;

                    const float x = keyX[note.pitch], width = keyWidth[note.pitch];
                    // Leaves a gap between neighbouring notes, and keeps very short ones visible
                    // at 3 pixels.
                    const juce::Rectangle<float> box (x + 1.0f, yE + 0.5f, width - 2.0f, std::max (yS - yE - 1.0f, 3.0f));
                    g.setColour (notecolours::fallingNoteColour (isBassNote (note), isMelodyNote (note), playing,
                                                                 startT, endT, q));
                    g.fillRoundedRectangle (box, 3.0f);

                    // Names are left out where the box is too small to hold them.
                    if (box.getHeight() >= 12.0f && box.getWidth() >= 11.0f)
                    {
                        const bool past = playing && q >= endT;
                        const int pc = note.pitch % 12;
                        g.setColour (juce::Colour (past ? 0x80141518u : 0xE6141518u));
                        g.drawText (notecolours::noteName (pc, flats[pc]),
                                    juce::Rectangle<float> (x + 1.0f, yE + 0.5f, width - 2.0f, 13.0f),
                                    juce::Justification::centred, false);
                    }
                }

                for (int i = 0; i < chain.count; ++i)
                {
                    const float ys = y (result::slotStart (chain, i) + s);

                    // A label occupies ys - 20 to ys - 2, so it is kept until its slot line is 22
                    // pixels past the now line and the label itself has sunk below that line.
                    if (ys < 0.0f || ys > axis.nowY + 22.0f)
                        continue;

                    g.setColour (entry (8, 0x8C));
                    g.fillRect (0.0f, ys, W, 1.5f);
                    drawChordLabel (g, i, ys - 20.0f);
                }
            }
        }

        g.setColour (entry (7, playing ? 0xF2 : 0x66));
        g.fillRect (0.0f, axis.nowY - 1.0f, W, 2.0f);

        if (L > 0.0 && chain.count > 0)
        {
            const double within = q - std::floor (q / L) * L;
            const int i = result::currentSlot (chain, within);
            const double d = within - result::slotStart (chain, i);

            // Once the slot's own line has fallen more than 4 pixels past the now line, the
            // current chord's name is pinned just above it. At 111 pixels per bar that happens
            // after about 0.036 bars; earlier, the moving label is still there and the two would
            // overlap.
            if (d * axis.pixelsPerBar > 4.0)
                drawChordLabel (g, i, axis.nowY - 22.0f);
        }
    }

    // The keys, white under black.
    const auto& sounding = state.sounding;

    for (int pass = 0; pass < 2; ++pass)
    {
        for (int n = lowKey; n <= highKey; ++n)
        {
            const bool white = result::PianoKeys::isWhite (n);

            // Pass 0 lets white keys through and pass 1 black ones.
            if (white != (pass == 0))
                continue;

            juce::Colour colour;

            switch (notecolours::keyPart (sounding, n))
            {
                case notecolours::melodyPart: colour = juce::Colour (white ? 0xFF7FE08Au : 0xFF4CC05Au); break;
                case notecolours::chordPart:  colour = juce::Colour (white ? 0xFFFF8A8Au : 0xFFDD5555u); break;
                case notecolours::bassPart:   colour = juce::Colour (white ? 0xFF8A8AFFu : 0xFF6A6AE0u); break;
                case notecolours::noPart:
                default:                      colour = entry (white ? 10 : 11); break;
            }

            g.setColour (colour);

            if (white)
                g.fillRoundedRectangle (keyX[n] + 0.5f, axis.keyTop, keyW - 1.0f, 58.0f, 2.0f);
            else
                g.fillRoundedRectangle (keyX[n], axis.keyTop, 0.62f * keyW, 34.8f, 2.0f);
        }
    }

    g.setColour (juce::Colour (0xFF6D6F78));
    g.setFont (makeUiFont (10.5f, false));

    for (int n = lowKey; n <= highKey; ++n)
        if (n % 12 == 0)
            g.drawText ("C" + juce::String (n / 12 - 2),
                        juce::Rectangle<float> (keyX[n] + 0.5f, axis.keyTop + 45.0f, keyW - 1.0f, 13.0f),
                        juce::Justification::centred, false);

    // Drawn last, in the area above the keys, which keep showing the default range when there are
    // no notes.
    if (chain.count <= 0)
    {
        g.setColour (entry (6));
        g.setFont (makeUiFont (14.0f, false));
        g.drawText (localise ("Добавь аккорды в цепочку — здесь появятся их ноты"),
                    juce::Rectangle<float> (0.0f, 0.0f, W, std::max (H - 60.0f, 0.0f)), juce::Justification::centred,
                    true);
    }
}
